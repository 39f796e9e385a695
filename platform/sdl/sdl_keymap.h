// SDL's key events as DirectInput keyboard scan codes (PC set 1, extended keys | 0x80), and
// the keys the backend keeps for itself (Alt+Enter, F12).
#pragma once
#include "platform/desktop/key_strokes.h"

// The scan code for an SDL scancode, or 0 for a key without one.
int sdl_key_scan_code(int sdl_scancode);

// One key press or release as SDL reports it: the key's place (an SDL scancode), what the
// player's layout puts on it (an SDL key symbol: 'a' to 'z' for letters), whether it is an
// auto-repeat and whether Alt was held at that moment.
struct SdlKeyEvent {
  int scancode = 0;
  int symbol = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
};

// A key that types a letter in the player's layout goes out as the code the game reads as
// that letter, wherever the key sits; every other key by its place. Remembers which code
// each held key went out as (see KeyHolder). Keys without a scan code go nowhere.
class KeyTranslator {
 public:
  KeyOutcome translate(const SdlKeyEvent& stroke);

 private:
  KeyHolder held_;
};
