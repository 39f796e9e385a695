// SDL's key events as DirectInput keyboard scan codes (PC set 1, extended keys | 0x80), and
// the keys the backend keeps for itself (Alt+Enter, F12).
#pragma once
#include <array>

// The scan code for an SDL scancode, or 0 for a key without one.
int sdl_key_scan_code(int sdl_scancode);

// One key press or release as SDL reports it: the key's place (an SDL scancode), what the
// player's layout puts on it (an SDL key symbol: 'a' to 'z' for letters), whether it is an
// auto-repeat and whether Alt was held at that moment.
struct KeyStroke {
  int scancode = 0;
  int symbol = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
};

enum class KeyCommand { none, full_screen, screenshot };

// What a stroke does: a key table change (`code` down or up, as the stroke; 0 for none)
// or one of the backend's own commands.
struct KeyOutcome {
  int code = 0;
  KeyCommand command = KeyCommand::none;
};

// A key that types a letter in the player's layout goes out as the code the game reads as
// that letter, wherever the key sits; every other key by its place. Remembers which code
// each held key went out as, so that a release always follows its press with the same
// code, whatever the modifiers (or the layout) are by then: Enter, then Alt, then Enter
// let go must not leave Enter down.
class KeyTranslator {
 public:
  KeyOutcome translate(const KeyStroke& stroke);

 private:
  static constexpr int scancodes = 512;  // SDL_NUM_SCANCODES
  std::array<unsigned char, scancodes> sent_{};
};
