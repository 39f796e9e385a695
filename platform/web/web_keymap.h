// Browser keys as DirectInput keyboard scan codes (PC set 1, extended | 0x80).
#pragma once

// The scan code of the physical key named by KeyboardEvent.code ("KeyA", "Enter", ...),
// or 0 for a key without one.
int web_key_scan_code(const char* code);

// The code a press sends, from the key's place (KeyboardEvent.code) and what the player's
// layout puts on it (KeyboardEvent.key): a key that types a letter goes out as the code the
// game reads as that letter, wherever it sits; a key on a letter's place that types another
// ASCII character (the comma on a French keyboard's M) sends nothing, as its place's letter
// is on another key; other symbols there (Cyrillic, Greek, dead keys) leave it its place's
// letter; every other key goes by its place. 0: nothing to send.
int web_key_stroke_code(const char* code, const char* key);
