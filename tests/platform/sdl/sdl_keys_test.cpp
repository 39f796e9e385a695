// The SDL backend's key strokes as key table changes: a release always follows its press
// with the same code; Alt+Enter and F12 stay the backend's own; a key that types a letter
// in the player's layout reaches the game as that letter, the other keys by their place.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "key_codes.h"
#include "platform/sdl/sdl_keymap.h"
#include "tests/platform/game_letters.h"

namespace {
// The game's codes for the three keys that the stroke cases below expect to be held once their
// presses are done.
constexpr int enter = DIK_RETURN, left_alt = DIK_LMENU, escape = DIK_ESCAPE;

// The keys as the game's key table would hold them after a stroke sequence.
struct KeyTable {
  // Indexed by the code that translate returns. A code of 0 means no key and is never stored, so a
  // stroke the translator keeps for itself leaves the table as it was.
  std::array<bool, 256> down{};
  std::vector<KeyCommand> commands;

  // Marks the outcome's code up or down by the stroke's own down flag. A release that came back
  // with a different code from its press would leave the press's entry set, and any_down would
  // then catch it. Commands are collected in the order they arrive, so the whole list can be
  // compared.
  void apply(KeyTranslator& keys, const SdlKeyEvent& stroke) {
    const KeyOutcome outcome = keys.translate(stroke);
    if (outcome.code != 0) down[outcome.code] = stroke.down;
    if (outcome.command != KeyCommand::none) commands.push_back(outcome.command);
  }
  // True while any of the 256 entries is still set. It is checked only after every release has
  // been applied.
  bool any_down() const {
    for (bool key : down)
      if (key) return true;
    return false;
  }
};

// Keys that type nothing: their symbol is made from the place, as SDL makes it.
SdlKeyEvent press(SDL_Scancode key, bool alt = false) {
  // The third field is the down flag that apply reads. repeat differs from press only in the
  // fourth field, and release clears both.
  return {key, SDL_SCANCODE_TO_KEYCODE(key), true, false, alt};
}
SdlKeyEvent repeat(SDL_Scancode key, bool alt = false) {
  return {key, SDL_SCANCODE_TO_KEYCODE(key), true, true, alt};
}
SdlKeyEvent release(SDL_Scancode key, bool alt = false) {
  return {key, SDL_SCANCODE_TO_KEYCODE(key), false, false, alt};
}

// Each case runs in two phases. The first is the leading strokes whose down flag is set, repeats
// included. The second is everything from the first release on.
struct StrokeCase {
  const char* name;
  std::vector<SdlKeyEvent> strokes;
  // Only these codes are checked. Codes missing from this list are not required to be up.
  std::vector<int> held_after_presses;  // codes down before the releases
  // The exact command list for the whole sequence, so a repeat that produced a second command
  // would fail.
  std::vector<KeyCommand> commands;
};

class KeyStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

// In AltEnter the first three strokes are down (two presses and a repeat), so presses is 3. Left
// Alt must be held at that point. After the two releases nothing may stay down, and full_screen
// must appear exactly once.
TEST_P(KeyStrokeTest, EveryReleaseFollowsItsPress) {
  const StrokeCase& c = GetParam();
  KeyTranslator keys;
  KeyTable table;
  std::size_t presses = 0;
  while (presses < c.strokes.size() && c.strokes[presses].down) ++presses;
  for (std::size_t i = 0; i < presses; ++i) table.apply(keys, c.strokes[i]);
  for (int code : c.held_after_presses) EXPECT_TRUE(table.down[code]) << "code " << code;
  for (std::size_t i = presses; i < c.strokes.size(); ++i) table.apply(keys, c.strokes[i]);
  EXPECT_FALSE(table.any_down());
  EXPECT_EQ(table.commands, c.commands);
}

// Test names come from StrokeCase::name, so each name must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyStrokeTest,
    ::testing::Values(
        // Enter, then Alt, then Enter let go (with Alt held), then Alt let go.
        StrokeCase{"EnterThenAlt",
                   {press(SDL_SCANCODE_RETURN), press(SDL_SCANCODE_LALT, true),
                    release(SDL_SCANCODE_RETURN, true), release(SDL_SCANCODE_LALT)},
                   {enter, left_alt},
                   {}},
        // Alt+Enter toggles full screen and leaves no key down, also with a repeat.
        StrokeCase{"AltEnter",
                   {press(SDL_SCANCODE_LALT, true), press(SDL_SCANCODE_RETURN, true),
                    repeat(SDL_SCANCODE_RETURN, true), release(SDL_SCANCODE_RETURN, true),
                    release(SDL_SCANCODE_LALT)},
                   {left_alt},
                   {KeyCommand::full_screen}},
        // Alt+Enter, Alt let go first, then Enter.
        StrokeCase{"AltEnterAltFirst",
                   {press(SDL_SCANCODE_LALT, true), press(SDL_SCANCODE_RETURN, true),
                    release(SDL_SCANCODE_LALT), release(SDL_SCANCODE_RETURN)},
                   {left_alt},
                   {KeyCommand::full_screen}},
        StrokeCase{
            "EscapeRepeated",
            {press(SDL_SCANCODE_ESCAPE), repeat(SDL_SCANCODE_ESCAPE), release(SDL_SCANCODE_ESCAPE)},
            {escape},
            {}},
        StrokeCase{"ScreenshotKey",
                   {press(SDL_SCANCODE_F12), repeat(SDL_SCANCODE_F12), release(SDL_SCANCODE_F12)},
                   {},
                   {KeyCommand::screenshot}}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// Each stroke must give code 0: a release of A on a fresh translator that never saw its press,
// then presses with scancode -1 and SDL_NUM_SCANCODES, which lie just below and just above SDL's
// scancode range.
TEST(KeyStrokeTest, ReleaseWithoutPressChangesNothing) {
  KeyTranslator keys;
  EXPECT_EQ(keys.translate(release(SDL_SCANCODE_A)).code, 0);
  EXPECT_EQ(keys.translate(SdlKeyEvent{-1, 0, true, false, false}).code, 0);
  EXPECT_EQ(keys.translate(SdlKeyEvent{SDL_NUM_SCANCODES, 0, true, false, false}).code, 0);
}

// A layout: the symbol on each key, for the keys that differ from the US layout's letters
// and punctuation, which every layout here starts from.
struct Layout {
  const char* name;
  // Each pair overrides the symbol that layout_keys gives that scancode in the US base. A scancode
  // listed here but absent from the base is added.
  std::vector<std::pair<SDL_Scancode, int>> differences;
};

// Maps SDL_SCANCODE_A to Z onto 'a' to 'z', relying on SDL numbering those scancodes
// consecutively. It then adds eight punctuation and digit keys, and finally applies the layout's
// differences. Later writes win, so German's swapped Y and Z still give each letter once.
std::map<SDL_Scancode, int> layout_keys(const Layout& layout) {
  std::map<SDL_Scancode, int> keys;
  for (int i = 0; i < 26; ++i) keys[static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)] = 'a' + i;
  for (auto [key, symbol] : {std::pair{SDL_SCANCODE_SEMICOLON, ';'},
                             {SDL_SCANCODE_APOSTROPHE, '\''},
                             {SDL_SCANCODE_LEFTBRACKET, '['},
                             {SDL_SCANCODE_COMMA, ','},
                             {SDL_SCANCODE_PERIOD, '.'},
                             {SDL_SCANCODE_SLASH, '/'},
                             {SDL_SCANCODE_MINUS, '-'},
                             {SDL_SCANCODE_1, '1'}})
    keys[key] = symbol;
  // A symbol outside 'a' to 'z', such as 0xF6 on German's semicolon key, makes that key count as
  // typing no letter in the test.
  for (auto [key, symbol] : layout.differences) keys[key] = symbol;
  return keys;
}

class LayoutTest : public ::testing::TestWithParam<Layout> {};

// The press and the release of each key carry the same symbol and must give the same code. A key
// typing a letter must give game_letters' code for it. Any other key must give a code no letter
// uses. In French, for example, the M key types ',' and so must not give the code for 'm', which
// comes from the semicolon key instead.
TEST_P(LayoutTest, LettersAsTypedOtherKeysByPlace) {
  const std::map<SDL_Scancode, int> keys = layout_keys(GetParam());
  std::set<int> letter_codes;
  // Every code game_letters assigns to any letter, used to check that non-letter keys never land
  // on one.
  for (auto [letter, code] : game_letters) letter_codes.insert(code);
  std::set<char> typed;
  KeyTranslator translator;
  for (auto [key, symbol] : keys) {
    // One translator serves every key, so state left over from an earlier key would show up here.
    const int code = translator.translate({key, symbol, true, false, false}).code;
    EXPECT_EQ(translator.translate({key, symbol, false, false, false}).code, code);
    if (symbol >= 'a' && symbol <= 'z') {
      EXPECT_EQ(code, game_letters.at(static_cast<char>(symbol)))
          << "the key typing " << static_cast<char>(symbol);
      typed.insert(static_cast<char>(symbol));
    } else {
      EXPECT_EQ(letter_codes.count(code), 0u) << "scancode " << key << " types no letter";
    }
  }
  // Every letter must be typed by some key of the layout, whatever the layout has swapped.
  EXPECT_EQ(typed.size(), 26u);
  // These keys type nothing. press() derives their symbol from the scancode, and each must map to
  // its fixed game code in every layout.
  for (auto [key, code] : {std::pair{SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
                           {SDL_SCANCODE_RETURN, DIK_RETURN},
                           {SDL_SCANCODE_BACKSPACE, DIK_BACK},
                           {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
                           {SDL_SCANCODE_UP, DIK_UP}})
    EXPECT_EQ(translator.translate(press(key)).code, code);
}

// US has no differences. German swaps Y and Z. French moves A, Q, Z, W and M, and makes the
// semicolon key type 'm'.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         ::testing::Values(Layout{"US", {}},
                                           Layout{"German",
                                                  {{SDL_SCANCODE_Y, 'z'},
                                                   {SDL_SCANCODE_Z, 'y'},
                                                   {SDL_SCANCODE_SEMICOLON, 0xF6},
                                                   {SDL_SCANCODE_APOSTROPHE, 0xE4},
                                                   {SDL_SCANCODE_LEFTBRACKET, 0xFC},
                                                   {SDL_SCANCODE_MINUS, 0xDF},
                                                   {SDL_SCANCODE_SLASH, '-'}}},
                                           Layout{"French",
                                                  {{SDL_SCANCODE_Q, 'a'},
                                                   {SDL_SCANCODE_A, 'q'},
                                                   {SDL_SCANCODE_W, 'z'},
                                                   {SDL_SCANCODE_Z, 'w'},
                                                   {SDL_SCANCODE_SEMICOLON, 'm'},
                                                   {SDL_SCANCODE_M, ','},
                                                   {SDL_SCANCODE_COMMA, ';'},
                                                   {SDL_SCANCODE_PERIOD, ':'},
                                                   {SDL_SCANCODE_SLASH, '!'},
                                                   {SDL_SCANCODE_1, '&'},
                                                   {SDL_SCANCODE_APOSTROPHE, 0xF9}}}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return info.param.name;
                         });

// A layout without Latin letters leaves the letter keys their places' letters.
TEST(LayoutTest, NonLatinLetterKeysKeepTheirPlaces) {
  // Both symbols lie above 'z', so neither counts as a typed letter. The Q and Z keys must fall
  // back to the letters of their places.
  KeyTranslator keys;
  EXPECT_EQ(keys.translate({SDL_SCANCODE_Q, 0x0439, true, false, false}).code,
            game_letters.at('q'));
  EXPECT_EQ(keys.translate({SDL_SCANCODE_Z, 0x044F, true, false, false}).code,
            game_letters.at('z'));
}
}  // namespace
