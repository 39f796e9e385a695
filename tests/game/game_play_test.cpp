// Play on the headless backend with a fixed seed: floors, rounds, the figure, scenery,
// game over, name entry and the record files, asserted on traces, drawn texts and files.
#include <cmath>
#include <set>

#include "game_replay.h"

namespace {

using namespace game_replay;

// Colours are packed with red in the low byte, as Picture::at packs pixels, so this is red 100,
// green 100, blue 255.
constexpr std::uint32_t hud_colour = 100 | 100 << 8 | 255 << 16;
constexpr std::uint32_t red = 255;
constexpr std::uint32_t dark_red = 180;

// Reads a trace number as float so the tests can redo the game's float steps, such as vy + 0.2f,
// and compare them exactly with ASSERT_EQ.
float f32(const json& value) { return value.get<float>(); }
// Rounds to the nearest integer under the current rounding mode, so ties go to even by default;
// used where the trace holds a float but the game or the record files keep a whole number.
int nearest(float value) { return static_cast<int>(std::nearbyint(value)); }

// The Script's pointer starts at (0, 0), so this moves it by (130, 230) on frame 1, then presses
// on frame 3 and releases on frame 5.
Script start_game() { return Script{}.move_to(1, 130, 230).click(3); }

// Adds helpers that locate the moment of game over and the start of play in a Result.
class PlayTest : public GameReplay {
 protected:
  // Play from "Start Game" without steering until the figure has fallen out; the frame of
  // the first game-over frame.
  int game_over_frame() {
    // An unsteered probe run of 1000 frames; a frame number found here is valid for the test's own
    // run, because every run uses the same seed and the same script up to that point.
    const Result probe = run(start_game(), 1000);
    const int frame =
        probe.find([](const json& s) { return s["screen"] == "play" && f32(s["y"]) > 600; });
    // A result of -1 means the figure never fell out within 1000 frames, and every frame offset
    // the caller builds on it would be meaningless.
    EXPECT_GT(frame, 0);
    // Removes whatever record files the probe left, so the caller's run starts with none on disk.
    for (const char* name : {"score", "floor", "Round"}) std::filesystem::remove(file(name));
    return frame;
  }
  static int first_play_frame(const Result& result) {
    // Gives -1 when the run never reached the play screen.
    return result.find([](const json& s) { return s["screen"] == "play"; });
  }
};

// One long run, shared by the suite: the autopilot steers the figure through three rounds.
class SteeredRun : public PlayTest {
 protected:
  // The base SetUp still makes a fresh directory for each test, but the 3000-frame autopilot run
  // happens only once, in the first test's SetUp; later tests reuse the stored frames.
  void SetUp() override {
    GameReplay::SetUp();
    if (result_.frames.empty()) {
      result_ = run(start_game(), 3000, "--autopilot");
      first_ = first_play_frame(result_);
    }
    ASSERT_GT(first_, 0);
    // If the autopilot lost the figure, every test stops here instead of failing later on checks
    // that assume three full rounds.
    ASSERT_EQ(result_.frames.back().state["round"], 3) << "the autopilot keeps the figure up";
  }
  static const json& at(int frame) {
    // Uses at() so that an out-of-range frame throws instead of reading past the end.
    return result_.frames.at(static_cast<std::size_t>(frame)).state;
  }
  static int last() { return static_cast<int>(result_.frames.size()) - 1; }

  // The result is static and inline, so it outlives each test's fixture object and its deleted
  // directory, and every SteeredRun test in the process shares it.
  static inline Result result_;
  static inline int first_ = 0;
};

TEST_F(SteeredRun, FirstRunFloorsStandAtTheLeftEdge100PixelsApart) {
  const json& s = at(first_);
  // Frame 0 scrolled them by 1 and lifted them by the first bounce's climb.
  const int lift = 1 + nearest(-f32(s["vy"]));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(s["floors"][i], json::array({0, 100 * (i + 1) + lift})) << i;
  // Floor 5 stood at 600; one pixel of scroll took it past 600 so it wrapped to 0, and the climb
  // then lowered it by the climb alone, which is lift - 1.
  EXPECT_EQ(s["floors"][5][1], lift - 1) << "the floor at 600 scrolled past it and wrapped";
  EXPECT_EQ(s["score"], 2);
  // The one wrap is counted.
  EXPECT_EQ(f32(s["floor_count"]), 1.0f);
}

TEST_F(SteeredRun, FloorsScrollWrapPast600AndMoveWithTheClimb) {
  int rested_on_600 = 0, climbs = 0;
  for (int f = first_ + 1; f <= last(); ++f) {
    const json &before = at(f - 1), &now = at(f);
    // Where the figure would be after the previous frame's velocity; above 4 it cannot go, so the
    // world moves instead.
    const float moved = f32(before["y"]) + f32(before["vy"]);
    // A climb is a frame where that position would be above 4 and the new velocity points up; on
    // such a frame the floors and the backdrop are shifted down instead of the figure rising.
    const bool climb = moved < 4 && f32(now["vy"]) < 0;
    climbs += climb;
    int wraps = 0;
    for (int i = 0; i < 6; ++i) {
      // Each frame every floor moves down by the scroll speed, which the previous frame's trace
      // gives.
      const int scrolled = before["floors"][i][1].get<int>() + before["scroll_speed"].get<int>();
      // Only a floor strictly past 600 wraps; one that lands exactly on 600 stays there, and the
      // count of such landings proves below that this edge case was met.
      const bool wrapped = scrolled > 600;
      wraps += wrapped;
      rested_on_600 += scrolled == 600;
      const int top = wrapped ? 0 : scrolled;
      // Example: a floor at 300 with a new vy of -8.4 ends at nearest(308.4), which is 308.
      const int expected = climb ? nearest(static_cast<float>(top) - f32(now["vy"])) : top;
      ASSERT_EQ(now["floors"][i][1], expected) << "frame " << f << " floor " << i;
      if (wrapped) {
        // A wrapped floor gets a new x, at most 700; a floor that did not wrap keeps its x.
        ASSERT_LE(now["floors"][i][0].get<int>(), 700);
      } else {
        ASSERT_EQ(now["floors"][i][0], before["floors"][i][0]);
      }
    }
    const int gained = now["score"].get<int>() - before["score"].get<int>();
    // Each wrapped floor scores the round plus one: in round 2, one wrap adds 3.
    ASSERT_EQ(gained, wraps * (before["round"].get<int>() + 1)) << "frame " << f;
    ASSERT_EQ(f32(now["floor_count"]), f32(before["floor_count"]) + static_cast<float>(wraps));
    if (climb) {
      // The expression is computed in the same float order as the game, so equality holds exactly.
      ASSERT_EQ(f32(now["y"]), moved - f32(now["vy"])) << "the figure stays put, frame " << f;
    }
  }
  EXPECT_GT(rested_on_600, 0);
  EXPECT_GT(climbs, 0);
}

TEST_F(SteeredRun, RoundsLast1201FramesAndRaiseTheScrollSpeed) {
  std::vector<int> changes;
  for (int f = first_ + 1; f <= last(); ++f) {
    // Changes are stored as offsets from the first play frame.
    if (at(f)["round"] != at(f - 1)["round"]) changes.push_back(f - first_);
    EXPECT_EQ(at(f)["scroll_speed"], at(f)["round"]);
  }
  // Round 1 ends 1200 frames after the first play frame, and round 2 lasts 1201 frames.
  ASSERT_EQ(changes, (std::vector<int>{1200, 2401}));
  EXPECT_EQ(f32(at(first_ + 1200)["round_countdown"]), 60.0f);
  // Compared after rounding, because the repeated float steps do not land exactly on zero.
  EXPECT_EQ(nearest(f32(at(first_ + 1199)["round_countdown"])), 0);
}

TEST_F(SteeredRun, FloorLookChangesWhenTheCountReachesAThreshold) {
  std::vector<float> changed_at;
  for (int f = first_ + 1; f <= last(); ++f) {
    const int step = at(f)["floor_sprite"].get<int>() - at(f - 1)["floor_sprite"].get<int>();
    // The look only ever advances, and by one step at a time.
    ASSERT_TRUE(step == 0 || step == 1) << "frame " << f;
    if (step == 1) changed_at.push_back(f32(at(f)["floor_count"]));
  }
  // Without this, a run that ended before 100 floors would fail on the threshold list with no hint
  // why.
  ASSERT_GE(f32(at(last())["floor_count"]), 100.0f);
  EXPECT_EQ(changed_at, (std::vector<float>{50, 100}));
  EXPECT_EQ(at(last())["floor_look_state"], 4);
}

TEST_F(SteeredRun, BouncesGrowWithTheRoundAndPlayTheirSound) {
  std::set<float> bounce_speeds;
  for (int f = first_ + 1; f <= last(); ++f) {
    const json &before = at(f - 1), &now = at(f);
    const float vy = f32(before["vy"]);
    // Gravity adds 0.2 only while vy is below 10, so vy can end anywhere from 10 up to just under
    // 10.2 and then stays there.
    const float fallen = vy < 10 ? vy + 0.2f : vy;
    const bool bounced = f32(now["vy"]) != fallen;
    // A frame has a bounce exactly when its only sound is [0, 0]; any other velocity change would
    // break this equivalence.
    ASSERT_EQ(bounced, now["sounds"] == json::array({json::array({0, 0})})) << "frame " << f;
    ASSERT_LT(f32(now["vy"]), 10.2f);
    if (!bounced) continue;
    ASSERT_GT(fallen, 0) << "only a falling figure bounces, frame " << f;
    // The bounce speed uses the previous frame's scroll speed: rounds 1 to 3 give -8, -9 and -10,
    // which are the three values expected below.
    ASSERT_EQ(f32(now["vy"]), static_cast<float>(-7 - before["scroll_speed"].get<int>()))
        << "frame " << f;
    bounce_speeds.insert(f32(now["vy"]));
  }
  EXPECT_EQ(bounce_speeds, (std::set<float>{-10, -9, -8}));
}

TEST_F(SteeredRun, BackdropScrollsByAQuarterPixelPerRoundAndHalfTheClimb) {
  for (int f = first_ + 1; f <= last(); ++f) {
    const json &before = at(f - 1), &now = at(f);
    float offset =
        f32(before["backdrop_offset"]) + static_cast<float>(before["round"].get<int>()) / 4;
    // Strictly past 600 the offset restarts at 0.
    if (offset > 600) offset = 0;
    const float moved = f32(before["y"]) + f32(before["vy"]);
    // On a climb the backdrop moves half as far as the floors: a vy of -8 adds 4.
    if (moved < 4 && f32(now["vy"]) < 0) offset = offset - f32(now["vy"]) / 2;
    ASSERT_EQ(f32(now["backdrop_offset"]), offset) << "frame " << f;
  }
}

TEST_F(PlayTest, FallingOutFreezesThePlayFieldWhileTheLavaSways) {
  Script script = start_game();
  const Result result = run(script, 400);
  const int out =
      result.find([](const json& s) { return s["screen"] == "play" && f32(s["y"]) >= 600; });
  ASSERT_GT(out, 0);
  const json& frozen = result.frames[static_cast<std::size_t>(out)].state;
  int fall_sounds = 0;
  for (std::size_t f = static_cast<std::size_t>(first_play_frame(result)) + 1;
       f < result.frames.size(); ++f) {
    const json &before = result.frames[f - 1].state, &now = result.frames[f].state;
    const float y = f32(now["y"]);
    // The sound list is searched as dumped text, so [1,0] is found wherever it stands among the
    // frame's sounds.
    const bool fall_sound = now["sounds"].dump().find("[1,0]") != std::string::npos;
    // The fall sound plays only while y is between 600 and 610, exclusive; with vy close to 10
    // just one frame lands in that window, as the count below checks.
    ASSERT_EQ(fall_sound, y > 600 && y < 610) << "frame " << f;
    fall_sounds += fall_sound;
    // The two lava offsets sway by exactly one each frame, one mirroring the other, both before
    // and after the fall.
    ASSERT_EQ(std::abs(now["lava_offset_a"].get<int>() - before["lava_offset_a"].get<int>()), 1);
    ASSERT_EQ(now["lava_offset_b"], -now["lava_offset_a"].get<int>());
    // From the frame after the fall on, the figure keeps falling but the play field must not
    // change.
    if (static_cast<int>(f) <= out) continue;
    const float vy = f32(before["vy"]);
    ASSERT_EQ(f32(now["vy"]), vy < 10 ? vy + 0.2f : vy) << "gravity stops at 10, frame " << f;
    for (const char* field :
         {"floors", "round_countdown", "backdrop_offset", "score", "floor_count"}) {
      ASSERT_EQ(now[field], frozen[field]) << field << " frame " << f;
    }
  }
  EXPECT_EQ(fall_sounds, 1);
  EXPECT_GT(f32(result.frames.back().state["vy"]), 10.0f);
  EXPECT_LT(f32(result.frames.back().state["vy"]), 10.2f);
}

TEST_F(PlayTest, GameOverWithoutABrokenRecordSettlesAndMReturnsToTheMenu) {
  const int over = game_over_frame();
  // Each record file is four value bytes followed by the name.
  const std::string high = std::string("\x10\x27\x00\x00", 4) + "Top";  // 10000
  // Records this high are not beaten, so game over skips name entry.
  for (const char* name : {"score", "floor", "Round"}) file_write(name, high);
  const Result result = run(Script(start_game()).tap(over + 5, key_m), over + 12);
  // Already settled on the game-over frame, because there is nothing to type.
  ASSERT_EQ(result.frames[over].state["settled"], 1);
  const json* menu_line = result.text(over, "Push 'm' For Menu");
  ASSERT_NE(menu_line, nullptr);
  EXPECT_EQ(*menu_line, json::array({340, 240, hud_colour, "Push 'm' For Menu"}));
  // Index 1 of a text entry is its y.
  EXPECT_EQ((*result.text(over, "Push 'n'"))[1], 260);
  EXPECT_EQ(*result.text(over, "Your Score: "),
            json::array({350, 290, hud_colour,
                         "Your Score: " + result.frames[over].state["score"].dump()}));
  EXPECT_EQ(result.text(over, "NEW"), nullptr);
  EXPECT_EQ(result.text(over, "Write Your Name"), nullptr);
  EXPECT_EQ(result.frames[over + 5].state["to_menu"], 1);
  EXPECT_EQ(result.frames.back().state["screen"], "menu");
  // Nothing beaten, so the files keep the high records unchanged.
  for (const char* name : {"score", "floor", "Round"}) EXPECT_EQ(file_bytes(name), high) << name;
}

TEST_F(PlayTest, NameEntryTakesThreeLettersAndEnterSavesEveryBrokenRecord) {
  const int g = game_over_frame();
  Script script = start_game();
  script
      .tap(g + 2, key_m)  // M and N only type letters before confirmation
      .tap(g + 4, key_n)
      .tap(g + 6, key_backspace)  // one letter per press
      .tap(g + 8, key_backspace)
      .tap(g + 10, key_a)
      .down(g + 12, key_b)
      .up(g + 16, key_b)       // held for four frames: typed once
      .tap(g + 18, key_enter)  // two letters: nothing
      .tap(g + 20, key_backspace)
      .tap(g + 22, key_b)
      .tap(g + 24, key_c)
      .tap(g + 26, key_enter)
      .tap(g + 28, key_backspace)  // refused once settled
      .tap(g + 30, key_m);
  const Result result = run(script, g + 36);
  auto state = [&](int f) -> const json& {
    return result.frames.at(static_cast<std::size_t>(f)).state;
  };
  // Finds the "Write Your Name: " line drawn at height y; there is one at 350, 370 and 390, and a
  // null json is returned if none is drawn there.
  auto name_line = [&](int f, int y) {
    for (const json& entry : result.frames.at(static_cast<std::size_t>(f)).texts) {
      if (entry[1] == y && entry[3].get<std::string>().rfind("Write Your Name: ", 0) == 0)
        return entry;
    }
    return json();
  };
  EXPECT_EQ(name_line(g, 350), json::array({500, 350, red, "Write Your Name: "}));
  EXPECT_EQ(*result.text(g, "NEW HIGH SCORE!!!"),
            json::array({350, 350, red, "NEW HIGH SCORE!!!"}));
  // The first letter is shown upper case and later letters lower case; "_" marks a place not yet
  // typed.
  EXPECT_EQ(state(g + 4)["name_letters"], json::array({"M", "n", "_"}));
  for (int f = g + 2; f <= g + 6; ++f) {
    EXPECT_EQ(state(f)["to_menu"], 0) << f;
    // restart_requested is read one frame later, because the key is tested after the flip; a 0
    // shows that N only typed a letter.
    EXPECT_EQ(result.frames.at(static_cast<std::size_t>(f + 1)).state["restart_requested"], 0) << f;
  }
  EXPECT_EQ(state(g + 6)["letters_typed"], 1);
  EXPECT_EQ(state(g + 8)["letters_typed"], 0);
  EXPECT_EQ(state(g + 16)["name_letters"], json::array({"A", "b", "_"}));
  EXPECT_EQ(state(g + 18)["confirm_count"], 0);
  EXPECT_EQ(state(g + 20)["letters_typed"], 1);
  EXPECT_EQ(name_line(g + 24, 390)[3], "Write Your Name: Abc");
  // While the name is still being typed, all three lines are red; once it is confirmed, they turn
  // dark red.
  for (int y : {350, 370, 390}) EXPECT_EQ(name_line(g + 24, y)[2], red) << y;
  EXPECT_EQ(state(g + 25)["settled"], 0);
  EXPECT_EQ(state(g + 26)["settled"], 1);
  for (int y : {350, 370, 390}) EXPECT_EQ(name_line(g + 26, y)[2], dark_red) << y;
  // The Backspace after confirmation left all three letters.
  EXPECT_EQ(state(g + 28)["letters_typed"], 3);
  EXPECT_EQ(state(g + 30)["to_menu"], 1);
  EXPECT_EQ(result.frames.back().state["screen"], "menu");
  const json& end = state(g + 30);
  // Builds a record the way the files store it: the int's four bytes in host memory order, then
  // the name.
  auto record = [](int value) {
    return std::string(reinterpret_cast<const char*>(&value), 4) + "Abc";
  };
  EXPECT_EQ(file_bytes("score"), record(end["score"].get<int>()));
  // The floor record stores the count rounded to a whole number.
  EXPECT_EQ(file_bytes("floor"), record(nearest(f32(end["floor_count"]))));
  EXPECT_EQ(file_bytes("Round"), record(end["round"].get<int>()));
}

// The d-pad turns the letter at the current place (Backspace and the next letter, as a
// keyboard would type them), right or A moves on, Start confirms, Y (M) saves and leaves.
TEST_F(PlayTest, APadTypesANameWithTheDpadAndConfirmsWithStart) {
  const int g = game_over_frame();
  Script script = start_game();
  int frame = g + 2;
  for (const char* button : {"up", "right", "up", "up", "a", "down", "start", "y"}) {
    // Each button is held for one frame and then released, with presses 8 frames apart, so every
    // press counts once.
    script.pad(frame, {button}).pad(frame + 1, {});
    frame += 8;
  }
  const Result result = run(script, frame + 4);
  const int menu = result.find([](const json& s) { return s["screen"] == "menu"; }, g);
  ASSERT_GT(menu, g);
  // The state just before the menu appears is the last one that still shows the name.
  const json& left = result.frames.at(static_cast<std::size_t>(menu - 1)).state;
  EXPECT_EQ(left["name_letters"], json::array({"A", "b", "z"}));
  EXPECT_EQ(left["settled"], 1);
  // The first four bytes are the value, so the name follows them.
  EXPECT_EQ(file_bytes("score").substr(4), "Abz");
}

TEST_F(PlayTest, OnlyBeatenRecordsAreRewrittenAndReadBack) {
  const int g = game_over_frame();
  // A second probe that reads the score reached on the game-over frame, before the files are
  // replaced.
  const Result probe = run(start_game(), g + 1);
  const int score = probe.frames[g].state["score"].get<int>();
  for (const char* name : {"score", "floor", "Round"}) std::filesystem::remove(file(name));
  // This Round record is only equalled by the run, not beaten, so it must survive.
  const std::string equal_round = std::string("\x01\x00\x00\x00", 4) + "Old";
  file_write("Round", equal_round);
  // The floor file is left absent, so the run's floor record beats nothing and is written too.
  file_write("score", std::string("\x01\x00\x00\x00", 4) + "Low");
  Script script = start_game();
  script.tap(g + 2, key_a)
      .tap(g + 4, key_b)
      .tap(g + 6, key_c)
      .tap(g + 8, key_enter)
      .tap(g + 10, key_n)  // a new run reads the files back
      .down(g + 20, key_escape);
  const Result result = run(script, g + 40);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.text(g, "NEW BEST ROUND!!!"), nullptr) << "equal is not beaten";
  EXPECT_NE(result.text(g, "NEW HIGH SCORE!!!"), nullptr);
  EXPECT_EQ(file_bytes("Round"), equal_round);
  EXPECT_EQ(file_bytes("score").substr(4), "Abc");
  EXPECT_EQ(file_bytes("floor").substr(4), "Abc");
  // N was tapped at g + 10 and is read after the flip, so g + 11 is the new run's first frame.
  const json& next_run = result.frames.at(static_cast<std::size_t>(g + 11)).state;
  EXPECT_LT(f32(next_run["y"]), 600.0f) << "N started a new run";
  // The new run reads back the run's own score and floor, and the round from the Round file that
  // was kept.
  EXPECT_EQ(next_run["best"],
            json::array({score, nearest(f32(probe.frames[g].state["floor_count"])), 1}));
}

TEST_F(PlayTest, ARecordFileThatCannotBeWrittenLeavesTheGameRunning) {
  const int g = game_over_frame();
  std::filesystem::create_directory(file("score"));  // neither opened nor created
  Script script = start_game();
  script.tap(g + 2, key_a)
      .tap(g + 4, key_b)
      .tap(g + 6, key_c)
      .tap(g + 8, key_enter)
      .tap(g + 10, key_m)
      .down(g + 20, key_escape);
  const Result result = run(script, g + 40);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.frames.back().state["screen"], "menu");
  // Escape at g + 20 ends the game on that frame, so the failed write did not stop the loop.
  EXPECT_EQ(result.frames.back().state["frame"], g + 20);
  EXPECT_TRUE(std::filesystem::is_directory(file("score")));
  // The other records are still written after the score file fails.
  EXPECT_EQ(file_bytes("Round"), std::string("\x01\x00\x00\x00", 4) + "Abc");
}

TEST_F(PlayTest, EscapeWhileAliveSavesNothing) {
  const Result result = run(Script(start_game()).down(40, key_escape), 100);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.frames.back().state["screen"], "play");
  // file_bytes gives "" both for a missing file and for an empty one.
  for (const char* name : {"score", "floor", "Round"}) EXPECT_EQ(file_bytes(name), "") << name;
}

TEST_F(PlayTest, InTheBackgroundTheRunWaitsAndGoesOnWhereItStopped) {
  const Result plain = run(start_game(), 200);
  // Focus is lost at frame 60 and comes back at 260, but the run is capped at 200 presented
  // frames, so the gap does not count against the cap.
  const Result away = run(Script(start_game()).focus(60, "lost").focus(260, "gained"), 200);
  EXPECT_EQ(away.exit_code, 0);
  ASSERT_EQ(plain.frames.size(), 200u);
  // Frame 60 is the one whose flip waited for focus, so it has no trace line.
  ASSERT_EQ(away.frames.size(), 199u) << "only the flip that waited showed nothing";
  ASSERT_LT(f32(plain.frames[60].state["y"]), 600.0f) << "the figure is still in play";
  for (std::size_t i = 0; i < away.frames.size(); ++i) {
    const json& state = away.frames[i].state;
    const std::size_t frame = state["frame"].get<std::size_t>();
    // The trace numbers skip 60: trace line i shows frame i before the gap and frame i + 1 after
    // it.
    EXPECT_EQ(frame, i < 60 ? i : i + 1);
    // Each traced frame matches the plain run's state exactly, so the wait did not advance the
    // game.
    EXPECT_EQ(state, plain.frames.at(frame).state) << "frame " << frame;
  }
}

// A close request, or a script with nothing more to come, ends the wait and the game.
class BackgroundEnd : public PlayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundEnd, EndsTheGameWhereItWaited) {
  Script script = Script(start_game()).focus(60, "lost");
  // With true, the window gets a close request at 150; with false, the script simply runs out
  // while focus is still lost.
  if (GetParam()) script.close(150);
  const Result result = run(script, 300);
  EXPECT_EQ(result.exit_code, 0);
  // Frame 59 is the last one presented before the wait, and the game ends there.
  EXPECT_EQ(result.frames.back().state["frame"], 59);
  for (const char* name : {"score", "floor", "Round"}) EXPECT_EQ(file_bytes(name), "") << name;
}

INSTANTIATE_TEST_SUITE_P(CloseOrNothingMore, BackgroundEnd, ::testing::Bool());

// How far the game has come when the desktop asks its window to close.
enum class CloseStage { menu, alive, typing_name, name_confirmed };
struct CloseCase {
  const char* name;
  CloseStage stage;
  bool saved;  // the run's records are in the files afterwards
};

class CloseRequest : public PlayTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, EndsTheGameAsEscapeDoes) {
  const CloseStage stage = GetParam().stage;
  // Both name stages need the figure to have fallen out first, so game over must be reached.
  const bool over = stage == CloseStage::typing_name || stage == CloseStage::name_confirmed;
  const int g = over ? game_over_frame() : 0;
  // The menu stage starts no game, so it stays on the menu.
  Script script = stage == CloseStage::menu ? Script{} : start_game();
  int frame = over ? g + 2 : 40;
  if (over) {
    // Two letters leave the name unconfirmed, since Enter needs three.
    script.tap(frame, key_a).tap(frame + 2, key_b);
    frame += 4;
  }
  if (stage == CloseStage::name_confirmed) {
    script.tap(frame, key_c).tap(frame + 2, key_enter);
    frame += 4;
  }
  script.close(frame);
  const Result result = run(script, frame + 100);
  EXPECT_EQ(result.exit_code, 0);
  // The flip of that frame takes the close message, so the frame is the last, as with Escape.
  EXPECT_EQ(result.frames.back().state["frame"], frame);
  EXPECT_EQ(result.frames.back().state["screen"], stage == CloseStage::menu ? "menu" : "play");
  // A confirmed name saves all three records; in play nothing is saved; at the menu the files must
  // not exist at all.
  for (const char* name : {"score", "floor", "Round"}) {
    if (GetParam().saved)
      EXPECT_EQ(file_bytes(name).substr(4), "Abc") << name;
    else if (stage != CloseStage::menu)
      EXPECT_EQ(file_bytes(name), "") << name;
    else
      EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, CloseRequest,
                         ::testing::Values(CloseCase{"menu", CloseStage::menu, false},
                                           CloseCase{"alive", CloseStage::alive, false},
                                           CloseCase{"typing_name", CloseStage::typing_name, false},
                                           CloseCase{"name_confirmed", CloseStage::name_confirmed,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, RecordsScreenShowsTheSavedRecords) {
  const int g = game_over_frame();
  Script script = start_game();
  script.tap(g + 2, key_a)
      .tap(g + 4, key_b)
      .tap(g + 6, key_c)
      .tap(g + 8, key_enter)
      .tap(g + 10, key_m)
      .move_to(g + 14, 280, 330)
      .click(g + 16);
  const Result result = run(script, g + 30);
  const json& over = result.frames.at(static_cast<std::size_t>(g)).state;
  const std::size_t last = result.frames.size() - 1;
  ASSERT_EQ(result.frames[last].state["screen"], "records");
  // The records screen shows three spaces after each label.
  EXPECT_EQ((*result.text(last, "Best Score:"))[3], "Best Score:   " + over["score"].dump());
  EXPECT_EQ((*result.text(last, "Best Round:"))[3], "Best Round:   1");
  EXPECT_EQ((*result.text(last, "From:"))[3], "From:   Abc");
}

TEST_F(PlayTest, RestartKeyBeginsARunOnEveryFrameItIsHeld) {
  const int g = game_over_frame();
  const std::string high = std::string("\x10\x27\x00\x00", 4) + "Top";
  for (const char* name : {"score", "floor", "Round"}) file_write(name, high);
  // N is held down from g + 3 until it is released at g + 6.
  const Result result = run(Script(start_game()).down(g + 3, key_n).up(g + 6, key_n), g + 10);
  // The key is tested after the flip, so a frame's trace shows what the frame before it set.
  EXPECT_EQ(result.frames.at(static_cast<std::size_t>(g + 3)).state["restart_requested"], 0);
  for (int f = g + 4; f <= g + 6; ++f) {
    const json& s = result.frames.at(static_cast<std::size_t>(f)).state;
    EXPECT_EQ(s["restart_requested"], 1) << f;
    // A score of 2 is what a run shows on its first frame, as in the first SteeredRun test.
    EXPECT_EQ(s["score"], 2) << "each held frame is a new run's first, frame " << f;
    EXPECT_LT(f32(s["y"]), 600.0f) << f;
  }
  const json& after = result.frames.at(static_cast<std::size_t>(g + 7)).state;
  // After N is released, no restart is requested, and the run that was begun plays on.
  EXPECT_EQ(after["restart_requested"], 0);
  EXPECT_EQ(after["screen"], "play");
  EXPECT_LT(f32(after["y"]), 600.0f);
}

}  // namespace
