// The play backdrop: one screen-sized picture stacked three times, scrolling down slowly
// with the rounds and by half of every climb.
#pragma once

// Draws the backdrop; then, unless a restart is held or the figure is out, scrolls it by
// round / 4 and wraps it to 0 past the screen's height.
void backdrop_frame();
// Moves the backdrop down by half the rise of a figure climbing at speed `vy` (negative).
void backdrop_climb(float vy);
