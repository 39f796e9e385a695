// The SDL2 backend's frame pacing on made-up times: the emulated 60 Hz blank keeps its
// schedule whatever the wake-ups, starts again after a long stall, and vsync is trusted
// only while it holds presents about a 60 Hz frame apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_pacing.h"

namespace {
constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t frame = FramePacer::second / FramePacer::rate;
constexpr std::int64_t blanks(std::int64_t n) { return n * FramePacer::second / FramePacer::rate; }

TEST(FramePacerTest, ClockBlanksFallOnTheScheduleWhateverTheWakeUps) {
  FramePacer pacer;
  pacer.start(false);
  const std::int64_t start = 5'000 * ms;
  EXPECT_EQ(pacer.deadline(start), start + frame);
  // Frames done early, late by a fraction of a blank or just within two blanks: blank n
  // stays at start + n / 60 s, so 60 blanks take exactly one second.
  const std::vector<std::int64_t> lateness = {-10 * ms, 3 * ms, 0, 2 * frame - 1, 1 * ms};
  std::int64_t deadline = start + frame;
  for (std::size_t n = 0; n < lateness.size(); ++n) {
    deadline = pacer.deadline(deadline + lateness[n]);
    EXPECT_EQ(deadline, start + blanks(static_cast<std::int64_t>(n) + 2));
  }
  for (int n = 7; n <= 60; ++n) deadline = pacer.deadline(deadline);
  EXPECT_EQ(deadline, start + FramePacer::second);
}

TEST(FramePacerTest, ClockStartsAgainAfterAStallInsteadOfRushing) {
  FramePacer pacer;
  pacer.start(false);
  const std::int64_t missed = pacer.deadline(0);
  const std::int64_t resumed = missed + blanks(2) + 1;
  EXPECT_EQ(pacer.deadline(resumed), resumed + blanks(1));
  EXPECT_EQ(pacer.deadline(resumed + frame), resumed + blanks(2));
}

struct VsyncCase {
  const char* what;
  std::int64_t interval;  // between the returns of successive presents
  bool trusted;           // after two runs of presents
};

class VsyncCheckTest : public ::testing::TestWithParam<VsyncCase> {};

TEST_P(VsyncCheckTest, TrustsOnlyABlankThatPaces) {
  const VsyncCase& c = GetParam();
  FramePacer pacer;
  pacer.start(true);
  std::int64_t now = 1'000 * ms;
  bool trusted = true;
  for (int n = 0; n <= 2 * FramePacer::vsync_run && trusted; ++n) {
    const std::int64_t deadline = pacer.deadline(now);
    EXPECT_EQ(deadline, n == 0 ? now : now + FramePacer::vsync_guard - c.interval);
    trusted = pacer.presented(now);
    now += c.interval;
  }
  EXPECT_EQ(trusted, c.trusted) << c.what;
  EXPECT_EQ(pacer.vsync(), c.trusted) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, VsyncCheckTest,
    ::testing::Values(VsyncCase{"60 Hz", frame, true}, VsyncCase{"59.94 Hz", 16'683'350, true},
                      VsyncCase{"59 Hz", FramePacer::second / 59, true},
                      VsyncCase{"presents return at once: held by the guard",
                                FramePacer::vsync_guard, false},
                      VsyncCase{"75 Hz", FramePacer::second / 75, false},
                      VsyncCase{"every other blank: 30 Hz", 2 * frame, false},
                      VsyncCase{"just under 50 Hz", FramePacer::second / 50 + 1, false}));

TEST(FramePacerTest, VsyncAfterAPauseStaysTrustedAndAFailedCheckHandsOverToTheClock) {
  FramePacer pacer;
  pacer.start(true);
  std::int64_t now = 0;
  for (int n = 0; n < 10; ++n, now += frame) ASSERT_TRUE(pacer.presented(now));
  now += 5'000 * ms;  // the game waited in the background
  for (int n = 0; n < 3 * FramePacer::vsync_run; ++n, now += frame) ASSERT_TRUE(pacer.presented(now));
  now += 200 * ms;  // loading between screens, in the middle of a run
  for (int n = 0; n < 3 * FramePacer::vsync_run; ++n, now += frame) ASSERT_TRUE(pacer.presented(now));

  pacer.start(true);
  for (int n = 0; n <= FramePacer::vsync_run; ++n) {
    now = pacer.deadline(now);
    const bool trusted = pacer.presented(now);
    ASSERT_EQ(trusted, n < FramePacer::vsync_run);
  }
  EXPECT_FALSE(pacer.vsync());
  EXPECT_EQ(pacer.deadline(now), now + frame);  // the clock's first blank
}
}  // namespace
