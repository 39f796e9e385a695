// The Win32 backend's keys: each key message's place as the scan code the game reads
// (extended keys, and Pause and Num Lock, which Windows reports with each other's flag),
// and the letter the player's layout types on a key reaching the game as that letter.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/win32/win32_keys.h"
#include "tests/platform/game_letters.h"

namespace {

// One key message as Windows reports it (virtual key, scan code, extended flag) and the place
// win32_key_place must return for it.
struct PlaceCase {
  const char* name;
  unsigned virtual_key, scan_code;
  bool extended;
  int place;
};

class KeyPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(KeyPlaceTest, ScanCodeWithTheExtendedFlag) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(win32_key_place(c.virtual_key, c.scan_code, c.extended), c.place);
}

// The extended flag adds 0x80 to the scan code: keypad Enter 0x1C gives 0x9C and Up 0x48 gives
// 0xC8, while Keypad8 shares 0x48 without the flag. Pause and Num Lock both arrive as 0x45 with
// the flags swapped. So Pause without the flag must give 0xC5, and Num Lock with it must give
// 0x45. A zero scan code gives place 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyPlaceTest,
                         ::testing::Values(PlaceCase{"Escape", VK_ESCAPE, 0x01, false, 0x01},
                                           PlaceCase{"Enter", VK_RETURN, 0x1C, false, 0x1C},
                                           PlaceCase{"KeypadEnter", VK_RETURN, 0x1C, true, 0x9C},
                                           PlaceCase{"RightControl", VK_CONTROL, 0x1D, true, 0x9D},
                                           PlaceCase{"RightShift", VK_SHIFT, 0x36, false, 0x36},
                                           PlaceCase{"Up", VK_UP, 0x48, true, 0xC8},
                                           PlaceCase{"Keypad8", VK_NUMPAD8, 0x48, false, 0x48},
                                           PlaceCase{"Pause", VK_PAUSE, 0x45, false, 0xC5},
                                           PlaceCase{"NumLock", VK_NUMLOCK, 0x45, true, 0x45},
                                           PlaceCase{"NoScanCode", VK_F24, 0x00, false, 0}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           return info.param.name;
                         });

// What a layout makes of a key: its virtual key and the unshifted character it types.
struct LayoutKey {
  // The scan-code place the key sits at; layout_keys also keys its map by it.
  int place;
  unsigned virtual_key;
  // What the layout types unshifted; non-Latin layouts give code points above 0x7F here.
  unsigned character;
};

// The US letter keys' places, in the order of the letters.
constexpr int us_places[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct Layout {
  const char* name;
  std::vector<LayoutKey> differences;  // from the US layout
};

// Builds a layout in three passes. It starts with the US letters at their places, with capital
// virtual keys and lower-case characters. Then it adds some punctuation keys, the digit 1 and
// Escape. Last, it overwrites every place the layout lists. Because the map is keyed by place, a
// difference replaces the US key there rather than adding a second one.
std::map<int, LayoutKey> layout_keys(const Layout& layout) {
  std::map<int, LayoutKey> keys;
  for (int i = 0; i < 26; ++i)
    keys[us_places[i]] = {us_places[i], static_cast<unsigned>('A' + i),
                          static_cast<unsigned>('a' + i)};
  for (const LayoutKey& key : {LayoutKey{0x27, VK_OEM_1, ';'},
                               {0x28, VK_OEM_7, '\''},
                               {0x33, VK_OEM_COMMA, ','},
                               {0x34, VK_OEM_PERIOD, '.'},
                               {0x35, VK_OEM_2, '/'},
                               {0x0C, VK_OEM_MINUS, '-'},
                               {0x02, '1', '1'},
                               {0x01, VK_ESCAPE, 0x1B}})
    keys[key.place] = key;
  for (const LayoutKey& key : layout.differences) keys[key.place] = key;
  return keys;
}

class KeyLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(KeyLayoutTest, LettersAsTypedOtherKeysByPlace) {
  std::map<int, int> letter_of_code;
  for (auto [letter, code] : game_letters) letter_of_code[code] = letter;
  int letters = 0;
  // A key counts as a letter by its virtual key, not its place: in the French layout place 0x10
  // has virtual key 'A' and must give the game's a.
  for (auto [place, key] : layout_keys(GetParam())) {
    const int code = win32_key_code(place, key.virtual_key, key.character);
    if (key.virtual_key >= 'A' && key.virtual_key <= 'Z') {
      EXPECT_EQ(code, game_letters.at(static_cast<char>(key.virtual_key - 'A' + 'a')))
          << "the key at place " << place;
      ++letters;
    } else {
      // Every other key, including ones typing non-Latin characters, must give a code that is none
      // of the game's letters.
      EXPECT_EQ(letter_of_code.count(code), 0u) << "place " << place << " types no letter";
    }
  }
  // Every listed layout keeps all 26 letters on some place, so exactly 26 letter keys must be
  // found.
  EXPECT_EQ(letters, 26);
  // Keys outside the layouts pass their place through unchanged: Escape at 0x01 and the extended
  // Up at 0xC8.
  EXPECT_EQ(win32_key_code(0x01, VK_ESCAPE, 0x1B), 0x01);
  EXPECT_EQ(win32_key_code(0xC8, VK_UP, 0), 0xC8);
}

// The Russian case's only differences are places 0x27 and 0x33, whose punctuation virtual keys
// type Cyrillic; both must give no letter, while its letter keys count by their virtual keys.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyLayoutTest,
    ::testing::Values(
        Layout{"US", {}},
        Layout{"German",
               {{0x15, 'Z', 'z'},
                {0x2C, 'Y', 'y'},
                {0x27, VK_OEM_3, 0xF6},
                {0x35, VK_OEM_MINUS, '-'},
                {0x0C, VK_OEM_4, 0xDF}}},
        // Windows gives a Cyrillic layout's letter keys the Latin letters of their places.
        Layout{"Russian", {{0x27, VK_OEM_1, 0x436}, {0x33, VK_OEM_COMMA, 0x431}}},
        Layout{"French",
               {{0x10, 'A', 'a'},
                {0x1E, 'Q', 'q'},
                {0x11, 'Z', 'z'},
                {0x2C, 'W', 'w'},
                {0x27, 'M', 'm'},
                {0x32, VK_OEM_COMMA, ','},
                {0x33, VK_OEM_PERIOD, ';'},
                {0x34, VK_OEM_2, ':'},
                {0x35, VK_OEM_8, '!'},
                {0x02, '1', '&'}}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

}  // namespace
