// Windows' key messages as key strokes: the key's place as a DirectInput scan code (PC set
// 1, extended keys | 0x80) from the message's own scan code, and what a press sends: the
// letter the player's layout types on it, else the place.
#pragma once

// The place of a key message's key: its scan code and extended flag, and its virtual key
// (Pause and Num Lock come with each other's extended flag). 0 for no key.
int win32_key_place(unsigned virtual_key, unsigned scan_code, bool extended);

// What a press of the key at `place` sends, `virtual_key` being what the layout makes of it
// and `character` the unshifted character it types (0 for none): a virtual key A to Z is
// that letter, wherever the key sits (Windows gives non-Latin layouts' letter keys the
// letters of their places); a letter's place typing some other ASCII character (the comma
// on a French keyboard's M) types no letter, its place's letter being on another key;
// every other key goes by its place.
int win32_key_code(int place, unsigned virtual_key, unsigned character);
