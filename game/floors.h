// The six floors of the play field: scrolling, drawing, wrapping back to the top (which
// scores) and the move down while the figure climbs.
#pragma once

// Stacks the floors 100 pixels apart from y = 100 to the bottom edge; x is kept from the last run.
void floors_place();
// While the figure is alive every floor moves down by the scroll speed.
void floors_scroll();
void floors_draw();
// A floor below the bottom edge comes back at y = 0 at a random x and counts as climbed.
void floors_wrap();
// Moves every floor down by the rise of a figure climbing at speed `vy` (negative).
void floors_climb(float vy);
