// The SDL backend's key strokes as key table changes: a release always follows its press
// with the same code; Alt+Enter and F12 stay the backend's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/sdl/sdl_keymap.h"

namespace {
constexpr int enter = 0x1C, left_alt = 0x38, escape = 0x01;

// The keys as the game's key table would hold them after a stroke sequence.
struct KeyTable {
  std::array<bool, 256> down{};
  std::vector<KeyCommand> commands;

  void apply(KeyTranslator& keys, const KeyStroke& stroke) {
    const KeyOutcome outcome = keys.translate(stroke);
    if (outcome.code != 0) down[outcome.code] = stroke.down;
    if (outcome.command != KeyCommand::none) commands.push_back(outcome.command);
  }
  bool any_down() const {
    for (bool key : down)
      if (key) return true;
    return false;
  }
};

KeyStroke press(SDL_Scancode key, bool alt = false) { return {key, true, false, alt}; }
KeyStroke repeat(SDL_Scancode key, bool alt = false) { return {key, true, true, alt}; }
KeyStroke release(SDL_Scancode key, bool alt = false) { return {key, false, false, alt}; }

struct StrokeCase {
  const char* name;
  std::vector<KeyStroke> strokes;
  std::vector<int> held_after_presses;  // codes down before the releases
  std::vector<KeyCommand> commands;
};

class KeyStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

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
        StrokeCase{"EscapeRepeated",
                   {press(SDL_SCANCODE_ESCAPE), repeat(SDL_SCANCODE_ESCAPE),
                    release(SDL_SCANCODE_ESCAPE)},
                   {escape},
                   {}},
        StrokeCase{"ScreenshotKey",
                   {press(SDL_SCANCODE_F12), repeat(SDL_SCANCODE_F12), release(SDL_SCANCODE_F12)},
                   {},
                   {KeyCommand::screenshot}}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

TEST(KeyStrokeTest, ReleaseWithoutPressChangesNothing) {
  KeyTranslator keys;
  EXPECT_EQ(keys.translate(release(SDL_SCANCODE_A)).code, 0);
  EXPECT_EQ(keys.translate(KeyStroke{-1, true, false, false}).code, 0);
  EXPECT_EQ(keys.translate(KeyStroke{SDL_NUM_SCANCODES, true, false, false}).code, 0);
}
}  // namespace
