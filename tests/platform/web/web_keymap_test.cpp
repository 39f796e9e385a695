// The web backend's keys by layout: a key that types a letter reaches the game as that
// letter wherever it sits, a letter's place typing another character sends nothing, letter
// keys without Latin letters keep their places, and the other keys go by their place.
#include "platform/web/web_keymap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/game_letters.h"

namespace {

// A layout: what each key types (KeyboardEvent.key) by its place (KeyboardEvent.code), for
// the keys that differ from the US layout's letters and punctuation.
struct Layout {
  const char* name;
  std::vector<std::pair<std::string, std::string>> differences;
};

std::map<std::string, std::string> layout_keys(const Layout& layout) {
  std::map<std::string, std::string> keys;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    keys[std::string("Key") + letter] = std::string(1, static_cast<char>(letter - 'A' + 'a'));
  for (const auto& [code, key] : std::map<std::string, std::string>{{"Semicolon", ";"},
                                                                    {"Quote", "'"},
                                                                    {"BracketLeft", "["},
                                                                    {"Comma", ","},
                                                                    {"Period", "."},
                                                                    {"Slash", "/"},
                                                                    {"Minus", "-"},
                                                                    {"Digit1", "1"}})
    keys[code] = key;
  for (const auto& [code, key] : layout.differences) keys[code] = key;
  return keys;
}

class WebLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(WebLayoutTest, LettersAsTypedOtherKeysByPlace) {
  std::set<int> letter_codes;
  for (auto [letter, code] : game_letters) letter_codes.insert(code);
  std::set<char> typed;
  for (const auto& [code, key] : layout_keys(GetParam())) {
    const int sent = web_key_stroke_code(code.c_str(), key.c_str());
    const char letter = key.size() == 1 ? static_cast<char>(std::tolower(key[0])) : 0;
    if (letter >= 'a' && letter <= 'z') {
      EXPECT_EQ(sent, game_letters.at(letter)) << code << " typing " << key;
      typed.insert(letter);
    } else {
      EXPECT_EQ(letter_codes.count(sent), 0u) << code << " typing " << key << " types no letter";
    }
  }
  EXPECT_EQ(typed.size(), 26u);
  for (auto [code, scan] : {std::pair{"Escape", 0x01},
                            {"Enter", 0x1C},
                            {"Backspace", 0x0E},
                            {"ShiftLeft", 0x2A},
                            {"ArrowUp", 0xC8}})
    EXPECT_EQ(web_key_stroke_code(code, code), scan) << code;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WebLayoutTest,
    ::testing::Values(
        Layout{"US", {}}, Layout{"US_shifted", {{"KeyA", "A"}, {"KeyZ", "Z"}, {"KeyM", "M"}}},
        // Shifted where the places' letters differ: an upper-case letter goes by what it is.
        Layout{"German_shifted",
               {{"KeyY", "Z"}, {"KeyZ", "Y"}, {"KeyA", "A"}, {"Semicolon", "Ö"}, {"Minus", "?"}}},
        Layout{"German",
               {{"KeyY", "z"},
                {"KeyZ", "y"},
                {"Semicolon", "ö"},
                {"Quote", "ä"},
                {"BracketLeft", "ü"},
                {"Minus", "ß"},
                {"Slash", "-"}}},
        Layout{"French",
               {{"KeyQ", "a"},
                {"KeyA", "q"},
                {"KeyW", "z"},
                {"KeyZ", "w"},
                {"Semicolon", "m"},
                {"KeyM", ","},
                {"Comma", ";"},
                {"Period", ":"},
                {"Slash", "!"},
                {"Digit1", "&"},
                {"Quote", "ù"}}},
        Layout{"Dvorak", {{"KeyQ", "'"},  {"KeyW", ","},        {"KeyE", "."},      {"KeyR", "p"},
                          {"KeyT", "y"},  {"KeyY", "f"},        {"KeyU", "g"},      {"KeyI", "c"},
                          {"KeyO", "r"},  {"KeyP", "l"},        {"KeyS", "o"},      {"KeyD", "e"},
                          {"KeyF", "u"},  {"KeyG", "i"},        {"KeyH", "d"},      {"KeyJ", "h"},
                          {"KeyK", "t"},  {"KeyL", "n"},        {"Semicolon", "s"}, {"KeyZ", ";"},
                          {"KeyX", "q"},  {"KeyC", "j"},        {"KeyV", "k"},      {"KeyB", "x"},
                          {"KeyN", "b"},  {"Comma", "w"},       {"Period", "v"},    {"Slash", "z"},
                          {"Quote", "-"}, {"BracketLeft", "/"}, {"Minus", "["}}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

// Letter keys typing no Latin letter (Cyrillic, a dead key) keep their places' letters.
TEST(WebLayoutTest, NonLatinLetterKeysKeepTheirPlaces) {
  EXPECT_EQ(web_key_stroke_code("KeyQ", "й"), game_letters.at('q'));
  EXPECT_EQ(web_key_stroke_code("KeyZ", "я"), game_letters.at('z'));
  EXPECT_EQ(web_key_stroke_code("KeyE", "Dead"), game_letters.at('e'));
}

}  // namespace
