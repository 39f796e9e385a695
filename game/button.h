// Menu buttons: sprite pictures with a centred caption that light up under the pointer and
// report a click (press and release over them). The buttons are the elements of the game's
// button list and are addressed by their index in it; each call makes its button current.
#pragma once

// Creates the (empty) button list of the game state. Called once at start-up.
void buttons_create();
// Appends a button; the caption is copied. State starts idle.
void button_add(int x, int y, int sprite, const char* text, int visible);
void button_show(int index);
void button_hide(int index);
// 1 exactly when the latest buttons_update saw a click on the button.
int button_clicked(int index);
// Draws a visible button: picture, hover marker and caption, in a drawing pass of its own.
void button_draw(int index);
// Advances every button's state from the pointer and the left mouse button.
void buttons_update();
