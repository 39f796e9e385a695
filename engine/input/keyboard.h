// The keyboard snapshot: the whole DirectInput key table read once per frame, asked by
// scan code (PC set 1; DirectInput names the codes after the US layout).
#pragma once

// Loads DirectInput (one load per call, also a failing one) and, when no keyboard device
// exists yet, creates and formats it. 0 on failure. The display library calls it from
// sprites_init and the game calls it again; the second call only counts its load.
int keyboard_init();
// Once per frame, before key_down: sets the foreground level on the screen's window and
// acquires when needed, then reads the key table (while a frame is fed, input_frame.h, only
// 1). 1 when a fresh table was read; 0 when the
// read failed (e.g. the window is not in front: every key then reads up until a read works).
int keyboard_poll();
// 128 when the key `code` (0..255) was down at the last successful poll, else 0; with -1,
// 1 when any key but 255 was down. Other codes answer 0, as does everything before the first
// successful poll. Once the screen's window was asked to close, Escape (1) and any key (-1)
// read down at every call. While a frame is fed, its keys answer instead.
int key_down(int code);
// Tells the system whether the game waits for typed text (1) or not (0), so that a screen
// keyboard or text field, where the system has one, comes forward; the keys read the same
// either way. Only a change is passed on; nothing before the screen's window exists.
void keyboard_text_input(int wanted);
// The keyboard's end step in runtime_end, after mouse_end: releases the device and unloads
// DirectInput once. Nothing when keyboard_init never ran.
void keyboard_end();
