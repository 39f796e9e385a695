// The figure: vertical motion with gravity, the bounce on floors, and its drawing. Its
// left edge is trail point 0's x minus 30; it is not stored.
#pragma once

// Moves the figure by its speed, then lets gravity act (up to the cap).
void player_move();
// Bounces a falling figure whose landing shape touches a floor, with the bounce sound.
void player_land();
// Draws the figure with the picture for its direction and the pointer's side; none when
// either is exactly 0.
void player_draw();
// Whether player_draw can have left `sprite` as the figure's picture (-1: none drawn).
bool player_sprite_possible(int sprite);
