// The game's shell on the headless backend: menu buttons, screen flow, records screen,
// program end, trailing cursor and music, asserted on traces, drawn texts and pixels.
#include <cmath>

#include "game_replay.h"

namespace {

using namespace game_replay;

// Button centres (pictures 220 x 60 at the positions the menu gives them).
constexpr int start_x = 130, start_y = 230;
constexpr int quit_x = 580, quit_y = 530;
constexpr int credits_x = 430, credits_y = 430;
constexpr int records_x = 280, records_y = 330;
constexpr int back_x = 130, back_y = 530;

// 200 in the lowest byte, 200 in the next, 0 above; compared with the colour field of drawn texts.
constexpr std::uint32_t caption_yellow = 200 | 200 << 8;

// at() throws for a frame past the end of the run, so a short run fails instead of reading past
// the end.
std::string screen_at(const Result& result, std::size_t frame) {
  return result.frames.at(frame).state["screen"].get<std::string>();
}

// Each drawn-text entry is an array whose element 3 is the string. The tests read elements 0 and 1
// as position and element 2 as colour.
std::vector<std::string> captions(const Result& result, std::size_t frame) {
  std::vector<std::string> texts;
  for (const json& entry : result.frames.at(frame).texts)
    texts.push_back(entry[3].get<std::string>());
  return texts;
}

using ShellTest = GameReplay;

struct ClickCase {
  const char* name;
  int press_x, press_y;      // where the left button goes down
  int release_x, release_y;  // where it comes up
  const char* screen_after;
};

// The screen only changes when both the press and the release fall on the same visible button.
// Back exists at its position but is hidden in the menu, so clicking there leaves the menu shown.
TEST_F(ShellTest, AClickIsAReleaseOverTheButtonThatFollowsAPressOverIt) {
  const ClickCase cases[] = {
      {"press outside, release over Credits", 600, 100, credits_x, credits_y, "credits"},
      {"press over Credits, release outside", credits_x, credits_y, 600, 100, "menu"},
      {"press and release over Records", records_x, records_y, records_x, records_y, "records"},
      {"press and release over the hidden Back", back_x, back_y, back_x, back_y, "menu"},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.move_to(1, c.press_x, c.press_y)
        .press(3)
        .move_to(5, c.release_x, c.release_y)
        .release(7);
    const Result result = run(script, 20);
    ASSERT_EQ(result.frames.size(), 20u);
    EXPECT_EQ(screen_at(result, 19), c.screen_after);
  }
}

TEST_F(ShellTest, MenuShowsFourButtonsAndItsTexts) {
  const Result result = run(Script{}, 3);
  // The captions appear in this fixed draw order. With nothing hovered, every one is drawn in
  // colour 0.
  EXPECT_EQ(captions(result, 2),
            (std::vector<std::string>{"If You find bugs or misstakes, please tell me.", "V. 1.2",
                                      "Credits", "Good Bye!", "Start Game", "Records"}));
  for (const json& entry : result.frames[2].texts) EXPECT_EQ(entry[2], 0) << entry;
  const json* version = result.text(2, "V. 1.2");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ((*version)[0], 760);
  EXPECT_EQ((*version)[1], 580);
}

TEST_F(ShellTest, HoverLightsTheCaptionAndShowsTheMarkerTogether) {
  Script script;
  // The pointer rests on Start Game through frame 79 and is moved off at 80, so frame 158 shows
  // the menu without hover.
  script.move_to(1, start_x, start_y).move_to(80, 700, 100);
  const Result result = run(script, 159, png_option(79));
  const int hovered = 79, away = 158;
  EXPECT_EQ((*result.text(hovered, "Start Game"))[2], caption_yellow);
  EXPECT_EQ((*result.text(hovered, "Credits"))[2], 0);
  EXPECT_EQ((*result.text(away, "Start Game"))[2], 0);
  // The marker stands 60 pixels left of the picture's right edge and 10 below its top.
  const int marker_x = 20 + 220 - 60, marker_y = 200 + 10;
  const Picture on = frame_picture(hovered), off = frame_picture(away);
  int differing = 0;
  for (int y = marker_y; y < marker_y + 40; ++y) {
    for (int x = marker_x; x < marker_x + 36; ++x) differing += on.at(x, y) != off.at(x, y);
  }
  // More than 200 of the 36 x 40 = 1440 pixels must change, which rules out a few stray pixels.
  EXPECT_GT(differing, 200);
  // Nothing of the marker beside the other buttons.
  const int credits_marker_x = 320 + 220 - 60, credits_marker_y = 400 + 10;
  for (int y = credits_marker_y; y < credits_marker_y + 40; ++y) {
    for (int x = credits_marker_x; x < credits_marker_x + 36; ++x)
      ASSERT_EQ(on.at(x, y), off.at(x, y));
  }
}

struct ScreenCase {
  const char* name;
  int x, y;
  const char* screen;
  std::size_t texts;  // drawn per frame besides "Back"
};

TEST_F(ShellTest, CreditsAndRecordsShowOnlyBackAndReturnToTheMenu) {
  const ScreenCase cases[] = {{"credits", credits_x, credits_y, "credits", 0},
                              {"records", records_x, records_y, "records", 6}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    // After the screen opens, a click where Start Game would be must do nothing, so frame 28 still
    // shows it. The click on Back at 32 then returns to the menu.
    script.move_to(1, c.x, c.y)
        .click(3)
        .move_to(20, start_x, start_y)
        .click(22)
        .move_to(30, back_x, back_y)
        .click(32);
    const Result result = run(script, 45);
    EXPECT_EQ(screen_at(result, 28), c.screen) << "Start Game is hidden there";
    const auto texts = captions(result, 28);
    ASSERT_EQ(texts.size(), c.texts + 1);
    EXPECT_EQ(texts.front(), "Back");
    EXPECT_EQ(screen_at(result, 44), "menu");
  }
}

struct RecordFileCase {
  const char* name;
  std::string bytes;  // the "score" file before the records screen is entered
  const char* score_line;
  const char* holder_line;
};

TEST_F(ShellTest, RecordsScreenReadsTheRecordFiles) {
  using namespace std::string_literals;
  // The first four bytes, or fewer, are read little-endian: one byte 05 gives 5, two bytes 01 02
  // give 513. The rest is the holder's name with every CR and LF dropped.
  const RecordFileCase cases[] = {
      {"no file", "", "Best Score:   0", "From:   "},
      {"written by the game", "\xD2\x04\x00\x00Xyz"s, "Best Score:   1234", "From:   Xyz"},
      {"one byte", "\x05"s, "Best Score:   5", "From:   "},
      {"two bytes", "\x01\x02"s, "Best Score:   513", "From:   "},
      {"six bytes",
       "\x01\x00\x00\x00"
       "Ab"s,
       "Best Score:   1", "From:   Ab"},
      {"longer, with line ends",
       "\x02\x00\x00\x00"
       "AbcDEF\nGH\r\nIJ\nKL"s,
       "Best Score:   2", "From:   AbcDEFGHIJ"},
      {"a CR inside the name",
       "\x03\x00\x00\x00"
       "A\rbc"s,
       "Best Score:   3", "From:   Abc"},
      {"largest value", "\xFF\xFF\xFF\x7F"s, "Best Score:   2147483647", "From:   "},
      {"smallest value", "\x00\x00\x00\x80"s, "Best Score:   -2147483648", "From:   "},
  };
  for (const RecordFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with no record files at all.
    for (const char* name : {"score", "floor", "Round"}) std::filesystem::remove(file(name));
    // Empty bytes stand for no score file.
    if (!c.bytes.empty()) file_write("score", c.bytes);
    Script script;
    script.move_to(1, records_x, records_y).click(3);
    const Result result = run(script, 12);
    ASSERT_EQ(screen_at(result, 11), "records");
    const json* score = result.text(11, "Best Score:");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ((*score)[3], c.score_line);
    EXPECT_EQ((*score)[0], 380);
    EXPECT_EQ((*score)[1], 260);
    EXPECT_EQ((*score)[2], 0);
    EXPECT_EQ((*result.text(11, "From:"))[3], c.holder_line);
    EXPECT_EQ((*result.text(11, "Best Floor:"))[3], "Best Floor:   0");
    EXPECT_EQ((*result.text(11, "Best Round:"))[3], "Best Round:   0");
    EXPECT_EQ(file_bytes("score"), c.bytes) << "reading leaves the file as it was";
    for (const char* name : {"floor", "Round"}) {
      // Entering the records screen leaves empty floor and Round files behind when they were
      // missing.
      ASSERT_TRUE(std::filesystem::exists(file(name))) << name;
      EXPECT_EQ(std::filesystem::file_size(file(name)), 0u) << name;
    }
  }
}

struct EndCase {
  const char* name;
  Script script;
  const char* last_screen;
};

TEST_F(ShellTest, EscapeOnEveryScreenAndGoodByeEndTheProgram) {
  const EndCase cases[] = {
      {"Escape in the menu", Script{}.down(5, key_escape), "menu"},
      {"Escape on credits", Script{}.move_to(1, credits_x, credits_y).click(3).down(15, key_escape),
       "credits"},
      {"Escape on records", Script{}.move_to(1, records_x, records_y).click(3).down(15, key_escape),
       "records"},
      {"Escape in play", Script{}.move_to(1, start_x, start_y).click(3).down(15, key_escape),
       "play"},
      {"Good Bye!", Script{}.move_to(1, quit_x, quit_y).click(3), "menu"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = run(c.script, 100);
    EXPECT_EQ(result.exit_code, 0);
    // The program must end well inside the 100 scripted frames; frames.back() is the screen it
    // ended on.
    ASSERT_LT(result.frames.size(), 20u) << "the game ended on its own";
    EXPECT_EQ(result.frames.back().state["screen"], c.last_screen);
  }
}

TEST_F(ShellTest, TrailPointsEaseTowardsThePointerAtTheirOwnRates) {
  Script script;
  script.move_to(1, 400, 300).move_to(40, 100, 500);
  const Result result = run(script, 60);
  int right_of_point = 0, left_of_point = 0;
  for (std::size_t f = 1; f < result.frames.size(); ++f) {
    const json& before = result.frames[f - 1].state;
    const json& now = result.frames[f].state;
    const float mx = now["mouse"][0].get<float>(), my = now["mouse"][1].get<float>();
    // Point k moves 1/(10 - k) of its remaining distance each frame: a tenth for point 0, a half
    // for point 8. For example, point 0 at x 300 with the pointer at 400 moves to 310. The
    // comparison is exact, so the update must use the same float order.
    for (int k = 0; k < 9; ++k) {
      const float d = static_cast<float>(10 - k);
      const float x0 = before["trail"][k][0].get<float>(), y0 = before["trail"][k][1].get<float>();
      ASSERT_EQ(now["trail"][k][0].get<float>(), x0 + (mx - x0) / d)
          << "frame " << f << " point " << k;
      ASSERT_EQ(now["trail"][k][1].get<float>(), y0 + (my - y0) / d)
          << "frame " << f << " point " << k;
    }
    // pointer_dx is the pointer's x minus the slowest point's x. It stays positive while the
    // pointer leads to the right and turns negative after the move to x 100 at frame 40.
    const float dx = now["pointer_dx"].get<float>();
    EXPECT_EQ(dx, mx - now["trail"][0][0].get<float>());
    right_of_point += dx > 0;
    left_of_point += dx < 0;
  }
  EXPECT_EQ(result.frames[39].state["pointer_dx"].get<float>() > 0, true);
  EXPECT_EQ(result.frames[59].state["pointer_dx"].get<float>() < 0, true);
  EXPECT_GT(right_of_point, 30);
  EXPECT_GT(left_of_point, 15);
}

TEST_F(ShellTest, TrailIsDrawnFromThePointerWithTheDotOnTop) {
  Script script;
  script.move_to(1, 400, 300);
  const Result result = run(script, 120, png_option(119));
  const Picture picture = frame_picture(119);
  // The points have long converged: the dot of radius 5 covers the pointer.
  EXPECT_EQ(picture.at(400, 300), 0u | 100 << 8 | 175 << 16);
  EXPECT_EQ(picture.at(396, 296), 0u | 100 << 8 | 175 << 16);
}

TEST_F(ShellTest, WhileInactiveNothingIsShownAndTheMenuComesBackWhole) {
  Script script;
  // Focus is lost at frame 20 and regained at 40.
  script.move_to(1, 700, 100).focus(20, "lost").focus(40, "gained");
  const Result result = run(script, 60, png_option(19));
  std::vector<int> frames;
  for (const Frame& frame : result.frames) frames.push_back(frame.state["frame"].get<int>());
  // Sixty scripted frames yield 59 trace entries, because one is spent waiting for focus.
  ASSERT_EQ(frames.size(), 59u);
  EXPECT_EQ(frames[19], 19);
  EXPECT_EQ(frames[20], 21) << "flip 20 waited for the focus, then restored the display";
  const Picture before = frame_picture(19), after = frame_picture(57);
  ASSERT_EQ(before.width, 800);
  int differing = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) differing += before.at(x, y) != after.at(x, y);
  }
  // Fewer than 2000 of the 480000 pixels may differ between frames 19 and 57.
  EXPECT_LT(differing, 2000) << "the sprites came back; only the trail moved";
}

TEST_F(ShellTest, AnEscapeTapShorterThanAFrameEndsTheGame) {
  // The key goes down and up within frame 10 and must still count as a press, making frame 10 the
  // last one traced.
  const Result result = run(Script{}.down(10, key_escape).up(10, key_escape), 60);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.frames.back().state["frame"], 10);
}

TEST_F(ShellTest, MusicStartsOnceLooping) {
  Script script;
  script.move_to(1, credits_x, credits_y).click(3).move_to(20, back_x, back_y).click(22);
  const Result result = run(script, 40);
  std::vector<std::pair<int, json>> plays;
  for (std::size_t f = 0; f < result.frames.size(); ++f) {
    for (const json& sound : result.frames[f].state["sounds"])
      plays.emplace_back(static_cast<int>(f), sound);
  }
  // Visiting credits and returning through Back must not start the music again; the only start is
  // at frame 0.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].first, 0);
  EXPECT_EQ(plays[0].second, json::array({2, 1}));
}

}  // namespace
