// The play rules that are pure state updates, stepped directly on the game state: the round
// countdown, the floor look, gravity, wrapping and the backdrop.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "game/backdrop.h"
#include "game/floors.h"
#include "game/player.h"
#include "game/rounds.h"
#include "game/state.h"

namespace {

class RulesTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh game in round 1 at scroll speed 1 with a full countdown of 60
  // and floor sprite 2. The floor-look cases reset sprite and look state themselves, because they
  // all run inside one test.
  void SetUp() override {
    game = GameState{};
    game.run.round = 1;
    game.run.scroll_speed = 1;
    game.run.round_countdown = 60.0f;
    game.run.floor_sprite = 2;
  }
};

// The round is checked before each call, so it holds for 1201 steps and has advanced after the
// 1201st. The countdown is compared exactly to 60.0 after every round, so rounding drift cannot
// build up over the three rounds.
TEST_F(RulesTest, ARoundLasts1201FramesAndRestartsAtExactly60) {
  for (int round = 1; round <= 3; ++round) {
    for (int frame = 1; frame <= 1201; ++frame) {
      ASSERT_EQ(game.run.round, round) << "frame " << frame;
      round_countdown_step();
    }
    EXPECT_EQ(game.run.round, round + 1);
    EXPECT_EQ(game.run.scroll_speed, round + 1);
    EXPECT_EQ(game.run.round_countdown, 60.0f);
  }
}

TEST_F(RulesTest, TheCountdownStopsOnceTheFigureIsOut) {
  // A figure at y 600 counts as out, and one step must leave the countdown untouched.
  game.player.y = 600;
  round_countdown_step();
  EXPECT_EQ(game.run.round_countdown, 60.0f);
}

// Each case feeds its floor_count values one per frame, starting from look state 0 and sprite 2,
// and checks where sprite and state end.
struct LookCase {
  const char* name;
  std::vector<float> counts;  // floor_count on successive frames
  int sprite;
  int state;
};

TEST_F(RulesTest, FloorLookFollowsTheThresholdsInOrder) {
  // Thresholds only count when floor_count lands on them exactly. 49 then 51 skips 50, so 100 and
  // 150 do nothing afterwards. Missing 150 freezes the look at sprite 4, state 4. 100 before 50 is
  // ignored, and 50 then gives sprite 3, state 2.
  const LookCase cases[] = {
      {"below the first", {49}, 2, 0},
      {"resting on 50", {49, 50}, 3, 2},
      {"several frames on 50", {50, 50, 50}, 3, 2},
      {"every threshold", {50, 100, 150, 200, 300, 400, 500, 650, 800}, 11, 18},
      {"past 800", {50, 100, 150, 200, 300, 400, 500, 650, 800, 1000}, 11, 18},
      {"50 missed by a double wrap", {49, 51, 100, 150}, 2, 0},
      {"150 missed: the look freezes", {50, 100, 149, 151, 200, 300}, 4, 4},
      {"out of order", {100, 50}, 3, 2},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.run.floor_look_state = 0;
    game.run.floor_sprite = 2;
    for (float count : c.counts) {
      game.run.floor_count = count;
      floor_look_update();
    }
    EXPECT_EQ(game.run.floor_sprite, c.sprite);
    EXPECT_EQ(game.run.floor_look_state, c.state);
  }
}

// From vy 0 the speed climbs 0.2 a frame while it is below 10. The step taken from just under 10
// may overshoot, so the peak is only bounded to [10, 10.2).
TEST_F(RulesTest, GravityStopsGrowingOnceTheSpeedReaches10) {
  float largest = 0;
  for (int frame = 0; frame < 200; ++frame) {
    const float before = game.player.vy;
    player_move();
    EXPECT_EQ(game.player.vy, before < 10 ? before + 0.2f : before);
    largest = std::max(largest, game.player.vy);
  }
  EXPECT_GE(largest, 10.0f);
  EXPECT_LT(largest, 10.2f);
}

struct WrapCase {
  int y;
  int round;
  bool wraps;
  int score;
};

// 600 itself stays put and 601 wraps. A wrap moves floor 2 to y 0, adds round + 1 to the score
// (round 3 scores 4) and sets floor_count to 1. The new x must lie in 0..700.
TEST_F(RulesTest, AFloorWrapsPast600ScoringTheRoundPlusOne) {
  const WrapCase cases[] = {
      {600, 1, false, 0}, {601, 1, true, 2}, {650, 3, true, 4}, {599, 3, false, 0}};
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.y);
    game.run.score = 0;
    game.run.floor_count = 0;
    game.run.round = c.round;
    // Placing the floors first gives floor 2 a position; only its y is then overwritten.
    floors_place();
    game.floors[2].y = c.y;
    floors_wrap();
    EXPECT_EQ(game.floors[2].y, c.wraps ? 0 : c.y);
    EXPECT_EQ(game.run.score, c.score);
    EXPECT_EQ(game.run.floor_count, c.wraps ? 1.0f : 0.0f);
    EXPECT_GE(game.floors[2].x, 0);
    EXPECT_LE(game.floors[2].x, 700);
  }
}

// An offset of exactly 600 is kept. The frame after it wraps to exactly 0 rather than to a
// remainder.
TEST_F(RulesTest, BackdropReaches600After2400FramesAndWrapsOnTheNext) {
  for (int frame = 0; frame < 2400; ++frame) backdrop_frame();
  EXPECT_EQ(game.backdrop_offset, 600.0f);
  backdrop_frame();
  EXPECT_EQ(game.backdrop_offset, 0.0f);
}

// Each condition alone must freeze the offset, so restart is cleared before the figure is put out.
TEST_F(RulesTest, BackdropHoldsWhileRestartIsHeldOrTheFigureIsOut) {
  game.backdrop_offset = 10;
  game.restart_requested = 1;
  backdrop_frame();
  EXPECT_EQ(game.backdrop_offset, 10.0f);
  game.restart_requested = 0;
  game.player.y = 600;
  backdrop_frame();
  EXPECT_EQ(game.backdrop_offset, 10.0f);
}

// Frame counters (flips, Enter frames) stop at the largest value instead of overflowing.
// Every float rounds to a position, NaN and the infinities from a hostile file included.
TEST(NearestTest, DefinedForEveryFloat) {
  // NaN maps to 0 and the infinities saturate to the int32 limits. Halves go to the even
  // neighbour: 2.5 gives 2 and -3.5 gives -4.
  const std::pair<float, std::int32_t> cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), INT32_MAX},
      {-std::numeric_limits<float>::infinity(), INT32_MIN},
      {2.5f, 2},
      {-3.5f, -4},
  };
  for (const auto& [value, rounded] : cases) EXPECT_EQ(nearest(value), rounded) << value;
}

TEST(CountUpTest, CountsOneMoreAndHoldsAtTheLargestValue) {
  // At INT32_MAX the count stays put instead of wrapping to INT32_MIN.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 1}, {41, 42}, {INT32_MAX - 1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (auto [before, after] : cases) {
    std::int32_t count = before;
    count_up(count);
    EXPECT_EQ(count, after) << before;
  }
}

}  // namespace
