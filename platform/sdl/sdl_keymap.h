// SDL's positional scancodes as DirectInput keyboard scan codes (PC set 1, extended | 0x80).
#pragma once

// The scan code for an SDL scancode, or 0 for a key without one.
int sdl_key_scan_code(int sdl_scancode);
