// Key presses and releases, named by the keys' places, turned into key table changes and
// the keys the desktop backends keep for themselves (Alt+Enter, F12, the sound keys F2-F4).
#pragma once
#include <array>
#include <vector>

enum class KeyCommand { none, full_screen, screenshot };

// What a stroke does: a key table change (`code` down or up, as the stroke; 0 for none)
// or one of the backend's own commands.
struct KeyOutcome {
  int code = 0;
  KeyCommand command = KeyCommand::none;
};

// One stroke: `place` is the key's scan code where it sits (PC set 1, extended keys | 0x80),
// `code` what a press sends to the key table (the backend's choice: the letter the layout
// types on the key, or the place; 0 for nothing; unused by a release), whether it is an
// auto-repeat and whether Alt was held at that moment.
struct KeyStroke {
  int place = 0;
  int code = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
};

// The sound keys, which no screen reads: a press at `place` F2 mutes or unmutes, F3 turns
// the master volume down a step, F4 up; true when `place` is one of them.
bool key_volume_change(int place);

// Remembers which code each held key went out as, so that a release always follows its
// press with the same code, whatever the modifiers (or the layout) are by then: Enter,
// then Alt, then Enter let go must not leave Enter down.
class KeyHolder {
 public:
  // A press of a sound key (F2 mute, F3 quieter, F4 louder) changes the master volume at
  // once and reaches no key table.
  KeyOutcome translate(const KeyStroke& stroke);
  // Lets go of every held key, returning the codes to release (the window lost the keyboard
  // while they were down, and their releases go elsewhere).
  std::vector<int> release_all();

 private:
  std::array<unsigned char, 256> sent_{};
};
