// The mouse: DirectInput's buffered relative events added up once per frame into the
// engine's own pointer position, kept inside the screen, and three button flags.
#pragma once

// Loads DirectInput (one load per call) and creates and formats the mouse device. 1 when it
// was created and formatted, else 0. The position is not reset.
int mouse_init();
// Once per frame: takes the events buffered since the last poll. While the screen is
// inactive it releases the device and changes nothing. 1 when the events were read without
// loss; 0 otherwise (after lost events the buttons left and right read up). While a frame is
// fed (input_frame.h) the pointer, buttons and wheel are taken from it.
int mouse_poll();
// The pointer position as the last poll left it, inside the screen.
int mouse_x();
int mouse_y();
// n = 1 left, 2 right, 3 middle: 1 while down, else 0; n = 0: the wheel movement summed by
// the last poll. Other n answer 0.
int mouse_button(int n);
// The mouse's end step in runtime_end, before keyboard_end: frees the cursor, releases the
// device and unloads DirectInput once. Nothing when mouse_init never ran.
void mouse_end();
