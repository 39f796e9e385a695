// Key places from scan codes and key codes by the player's layout.
#include "platform/win32/win32_keys.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "key_codes.h"
#include "key_letters.h"

// Key messages become places and key codes: Pause and Num Lock go by virtual key, and other keys
// by scan code, which must fit in seven bits because 0x80 marks the extended flag.
int win32_key_place(unsigned virtual_key, unsigned scan_code, bool extended) {
  if (virtual_key == VK_PAUSE) return DIK_PAUSE;
  if (virtual_key == VK_NUMLOCK) return DIK_NUMLOCK;
  if (scan_code == 0 || scan_code > 0x7F) return 0;
  return static_cast<int>(scan_code) | (extended ? 0x80 : 0);
}

int win32_key_code(int place, unsigned virtual_key, unsigned character) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return key_letter_codes[virtual_key - 'A'];
  const bool letter_place = std::find(std::begin(key_letter_codes), std::end(key_letter_codes),
                                      place) != std::end(key_letter_codes);
  // Zero here means the press sends no key code; a non-ASCII character keeps the place.
  if (letter_place && character > 0 && character < 0x80) return 0;
  return place;
}
