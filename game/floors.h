// The six floors of the play field: scrolling, drawing, wrapping back to the top (which
// scores) and the move down while the figure climbs.
#pragma once

// A floor's left edge is a whole number from 0 to this.
inline constexpr int floor_x_most = 700;
// Where floor `i` (0 to 5) stands at every run start.
inline constexpr int floor_start_y(int i) { return 100 * (i + 1); }

// Stacks the floors 100 pixels apart from y = 100 to the bottom edge; x is kept from the last run.
void floors_place();
// While the figure is alive every floor moves down by the scroll speed.
void floors_scroll();
void floors_draw();
// A floor below the bottom edge comes back at y = 0 at a random x and counts as climbed.
void floors_wrap();
// Moves every floor down by the rise of a figure climbing at speed `vy` (negative).
void floors_climb(float vy);
