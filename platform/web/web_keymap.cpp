// The table from KeyboardEvent.code names to PC set-1 scan codes, and typed letters.
#include "platform/web/web_keymap.h"

#include <cstring>

#include "key_codes.h"
#include "key_letters.h"

namespace {
// One row of the table: a KeyboardEvent.code name and the scan code it stands for. Lookups take
// the first row whose name matches, so a repeated name would only ever give its first row's code.
struct KeyPair {
  const char* code;
  int scan;
};

// The same keys and codes as the SDL backend's table, by the browser's key names.
constexpr KeyPair pairs[] = {
    {"Escape", DIK_ESCAPE},
    {"Digit1", DIK_1},
    {"Digit2", DIK_2},
    {"Digit3", DIK_3},
    {"Digit4", DIK_4},
    {"Digit5", DIK_5},
    {"Digit6", DIK_6},
    {"Digit7", DIK_7},
    {"Digit8", DIK_8},
    {"Digit9", DIK_9},
    {"Digit0", DIK_0},
    {"Minus", DIK_MINUS},
    {"Equal", DIK_EQUALS},
    {"Backspace", DIK_BACK},
    {"Tab", DIK_TAB},
    {"KeyQ", DIK_Q},
    {"KeyW", DIK_W},
    {"KeyE", DIK_E},
    {"KeyR", DIK_R},
    {"KeyT", DIK_T},
    {"KeyY", DIK_Y},
    {"KeyU", DIK_U},
    {"KeyI", DIK_I},
    {"KeyO", DIK_O},
    {"KeyP", DIK_P},
    {"BracketLeft", DIK_LBRACKET},
    {"BracketRight", DIK_RBRACKET},
    {"Enter", DIK_RETURN},
    {"ControlLeft", DIK_LCONTROL},
    {"KeyA", DIK_A},
    {"KeyS", DIK_S},
    {"KeyD", DIK_D},
    {"KeyF", DIK_F},
    {"KeyG", DIK_G},
    {"KeyH", DIK_H},
    {"KeyJ", DIK_J},
    {"KeyK", DIK_K},
    {"KeyL", DIK_L},
    {"Semicolon", DIK_SEMICOLON},
    {"Quote", DIK_APOSTROPHE},
    {"Backquote", DIK_GRAVE},
    {"ShiftLeft", DIK_LSHIFT},
    {"Backslash", DIK_BACKSLASH},
    {"KeyZ", DIK_Z},
    {"KeyX", DIK_X},
    {"KeyC", DIK_C},
    {"KeyV", DIK_V},
    {"KeyB", DIK_B},
    {"KeyN", DIK_N},
    {"KeyM", DIK_M},
    {"Comma", DIK_COMMA},
    {"Period", DIK_PERIOD},
    {"Slash", DIK_SLASH},
    {"ShiftRight", DIK_RSHIFT},
    {"NumpadMultiply", DIK_MULTIPLY},
    {"AltLeft", DIK_LMENU},
    {"Space", DIK_SPACE},
    {"CapsLock", DIK_CAPITAL},
    {"F1", DIK_F1},
    {"F2", DIK_F2},
    {"F3", DIK_F3},
    {"F4", DIK_F4},
    {"F5", DIK_F5},
    {"F6", DIK_F6},
    {"F7", DIK_F7},
    {"F8", DIK_F8},
    {"F9", DIK_F9},
    {"F10", DIK_F10},
    {"NumLock", DIK_NUMLOCK},
    {"ScrollLock", DIK_SCROLL},
    {"Numpad7", DIK_NUMPAD7},
    {"Numpad8", DIK_NUMPAD8},
    {"Numpad9", DIK_NUMPAD9},
    {"NumpadSubtract", DIK_SUBTRACT},
    {"Numpad4", DIK_NUMPAD4},
    {"Numpad5", DIK_NUMPAD5},
    {"Numpad6", DIK_NUMPAD6},
    {"NumpadAdd", DIK_ADD},
    {"Numpad1", DIK_NUMPAD1},
    {"Numpad2", DIK_NUMPAD2},
    {"Numpad3", DIK_NUMPAD3},
    {"Numpad0", DIK_NUMPAD0},
    {"NumpadDecimal", DIK_DECIMAL},
    {"IntlBackslash", DIK_OEM_102},
    {"F11", DIK_F11},
    {"F12", DIK_F12},
    {"F13", DIK_F13},
    {"F14", DIK_F14},
    {"F15", DIK_F15},
    {"NumpadEqual", DIK_NUMPADEQUALS},
    {"NumpadEnter", DIK_NUMPADENTER},
    {"ControlRight", DIK_RCONTROL},
    {"NumpadDivide", DIK_DIVIDE},
    {"PrintScreen", DIK_SYSRQ},
    {"AltRight", DIK_RMENU},
    {"Pause", DIK_PAUSE},
    {"Home", DIK_HOME},
    {"ArrowUp", DIK_UP},
    {"PageUp", DIK_PRIOR},
    {"ArrowLeft", DIK_LEFT},
    {"ArrowRight", DIK_RIGHT},
    {"End", DIK_END},
    {"ArrowDown", DIK_DOWN},
    {"PageDown", DIK_NEXT},
    {"Insert", DIK_INSERT},
    {"Delete", DIK_DELETE},
    {"MetaLeft", DIK_LWIN},
    {"MetaRight", DIK_RWIN},
    {"ContextMenu", DIK_APPS},
};

}  // namespace

// Walks the whole table with strcmp on each lookup. "Enter" gives DIK_RETURN; a name not in the
// table gives 0, which key() in web_input.cpp takes as no key and drops.
int web_key_scan_code(const char* code) {
  if (!code) return 0;
  for (const KeyPair& pair : pairs)
    if (std::strcmp(pair.code, code) == 0) return pair.scan;
  return 0;
}

int web_key_stroke_code(const char* code, const char* key) {
  if (!code || !key) return 0;
  // Only a key string of exactly one byte counts as typed. "m" gives 'm'; multi-byte UTF-8 such as
  // a Cyrillic letter, names such as "Shift" or "Dead", and the empty string all give 0.
  const char typed = key[0] != 0 && key[1] == 0 ? key[0] : 0;  // a one-byte key
  // Both cases index the same entry, "a" and "A" both giving key_letter_codes[0], so Shift and
  // Caps Lock never change what a letter sends.
  if (typed >= 'a' && typed <= 'z') return key_letter_codes[typed - 'a'];
  if (typed >= 'A' && typed <= 'Z') return key_letter_codes[typed - 'A'];
  // True only for "Key" followed by one capital and nothing more, e.g. "KeyM". The range test on
  // code[3] comes first, so code[4] is read only when code[3] is a letter, which means a
  // terminator still follows.
  const bool letter_place =
      std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0;
  // A letter place that typed ASCII outside a to z sends nothing: "KeyM" typing ',' gives 0. One
  // that typed no single byte keeps its letter: "KeyM" with a Cyrillic key gives
  // key_letter_codes[12].
  if (letter_place) return typed > 0 ? 0 : key_letter_codes[code[3] - 'A'];
  // Keys off the letter places go by where they sit, so "Digit1" sends DIK_1 whatever the layout
  // prints on it.
  return web_key_scan_code(code);
}
