// The trailing cursor: the game's own mouse cursor, a dot at the pointer and a thick trail
// through nine points that chase it; point 0, the slowest, steers the figure in play.
#pragma once

// Eases the points towards the pointer and draws the trail and the dot in one drawing pass.
// Called once per frame on every screen.
void trail_cursor_frame();
