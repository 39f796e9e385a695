// The autopilot: steers the figure onto the floor below it by moving the pointer, so that
// scripted runs can last for rounds. It only moves the mouse; keys come from the script.
#pragma once

// The pointer x that brings trail point 0 (the figure's steering point) over the floor the
// figure falls towards within one frame as far as the screen allows; -1 outside of play or
// once the figure is out.
int autopilot_pointer_x();
