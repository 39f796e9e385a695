// The desktop backends' frame pacing on made-up times: each frame is pushed as soon as it is
// drawn and the wait comes before the game reads its input; the emulated 60 Hz blank keeps
// its schedule whatever the wake-ups and starts again after a long stall; the margin before
// a real blank follows the frames' cost and backs off after a miss; vsync is trusted only
// while it holds pushes one 60 Hz blank apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <cstdint>
#include <vector>

#include "platform/desktop/frame_pacer.h"

namespace {
constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t frame = FramePacer::frame;
constexpr std::int64_t blanks(std::int64_t n) { return n * FramePacer::second / FramePacer::rate; }

// A display and a clock that move only when a step takes them: blanks every `period` from
// 0 (a push waits for the first one it can still catch), or none (a push costs `cost`).
class FakeDisplay final : public PresentSteps {
 public:
  struct Model {
    std::int64_t period = 0;     // 0: the push ignores the blank
    std::int64_t cost = 0;       // the push's own work, before any blank it waits for
    int every = 1;               // the push catches only every n-th blank (a throttled window)
    std::int64_t oversleep = 0;  // how late each wake-up comes
  };
  enum class Step { read, draw, push, wait };
  struct Record {
    Step step;
    std::int64_t at;
  };

  explicit FakeDisplay(Model model, std::int64_t start) : model_(model), now_(start) {}

  std::int64_t clock_now() override { return now_; }
  void clock_sleep_until(std::int64_t deadline) override {
    now_ = std::max(now_, deadline) + model_.oversleep;
    records.push_back({Step::wait, now_});
  }
  void picture_push() override {
    records.push_back({Step::push, now_});
    now_ += model_.cost;
    if (model_.period == 0) return;
    const std::int64_t step = model_.period * model_.every;
    now_ = (now_ + step - 1) / step * step;
    pushes_returned.push_back(now_);
  }

  // One frame of a game: reads its input, works for `work`, and presents.
  bool frame_play(FramePacer& pacer, std::int64_t work) {
    records.push_back({Step::read, now_});
    now_ += work;
    records.push_back({Step::draw, now_});
    return pacing_present(pacer, *this);
  }

  std::vector<Record> records;
  std::vector<std::int64_t> pushes_returned;  // with a blank: when each push came back

 private:
  Model model_;
  std::int64_t now_;
};

struct OrderCase {
  const char* what;
  bool vsync;
  FakeDisplay::Model display;
  std::int64_t work;         // from reading the input to the drawn picture
  std::int64_t read_to_out;  // the most from reading the input to the picture on its way
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.what; }

class PresentOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Every frame runs read, draw, push, wait in that order, with nothing between drawing and
// pushing; the picture goes out within read_to_out of the input it answers, and the
// pictures go out one blank apart.
TEST_P(PresentOrderTest, WaitsBeforeTheReadAndPushesAsSoonAsDrawn) {
  const OrderCase& c = GetParam();
  FramePacer pacer;
  pacer.start(c.vsync);
  FakeDisplay display(c.display, 1'000 * ms);
  constexpr int frames = 240, settled = 60;  // the margin before a blank is learned first
  for (int n = 0; n < frames; ++n) ASSERT_TRUE(display.frame_play(pacer, c.work)) << c.what;
  EXPECT_EQ(pacer.vsync(), c.vsync) << c.what;

  using Step = FakeDisplay::Step;
  const Step order[] = {Step::read, Step::draw, Step::push, Step::wait};
  ASSERT_EQ(display.records.size(), 4u * frames);
  std::int64_t last_out = 0;
  for (int n = 0; n < frames; ++n) {
    const FakeDisplay::Record* at = &display.records[4 * static_cast<std::size_t>(n)];
    for (int step = 0; step < 4; ++step) ASSERT_EQ(at[step].step, order[step]) << c.what << n;
    EXPECT_EQ(at[2].at, at[1].at) << c.what << ": a wait between drawing and pushing, frame " << n;
    const std::int64_t out = c.vsync ? display.pushes_returned[n] : at[2].at;
    if (n >= settled) {
      EXPECT_LE(out - at[0].at, c.read_to_out) << c.what << ": input read early, frame " << n;
      const std::int64_t blank = c.display.period ? c.display.period : frame;
      EXPECT_LE(std::abs(out - last_out - blank), 1)
          << c.what << ": the cadence broke, frame " << n;
    }
    last_out = out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PresentOrderTest,
    ::testing::Values(
        OrderCase{"clock, a light frame", false, {}, 2 * ms, 2 * ms},
        OrderCase{"clock, a heavy frame", false, {}, 14 * ms, 14 * ms},
        OrderCase{"clock, every wake-up 3 ms late", false, {.oversleep = 3 * ms}, 2 * ms, 2 * ms},
        OrderCase{"vsync 60 Hz, a light frame",
                  true,
                  {.period = frame},
                  2 * ms,
                  2 * ms + FramePacer::margin_spare + ms / 2},
        OrderCase{"vsync 60 Hz, a heavy frame",
                  true,
                  {.period = frame},
                  10 * ms,
                  10 * ms + FramePacer::margin_spare + ms / 2},
        OrderCase{"vsync 60 Hz, a 12.5 ms frame",
                  true,
                  {.period = frame},
                  12'500'000,
                  12'500'000 + FramePacer::margin_spare + ms / 2},
        OrderCase{"vsync 60 Hz, a 14 ms frame",
                  true,
                  {.period = frame},
                  14 * ms,
                  14 * ms + FramePacer::margin_spare + ms / 2},
        OrderCase{"vsync 60 Hz, a 16.5 ms frame: the turn comes as the push returns",
                  true,
                  {.period = frame},
                  16'500'000,
                  frame},
        OrderCase{"vsync 60 Hz, wake-ups 1 ms late",
                  true,
                  {.period = frame, .oversleep = ms},
                  2 * ms,
                  3 * ms + FramePacer::margin_spare + ms / 2},
        OrderCase{"vsync 59.94 Hz",
                  true,
                  {.period = 16'683'350},
                  2 * ms,
                  2 * ms + FramePacer::margin_spare + ms / 2}));

// A push that needs 2 ms of the driver's own before it can catch a blank misses one while
// the margin holds the frame's cost alone; the back-off then keeps it from missing again.
TEST(FramePacerTest, VsyncBacksOffAfterAMissedBlank) {
  FramePacer pacer;
  pacer.start(true);
  FakeDisplay display({.period = frame, .cost = 2 * ms}, 0);
  for (int n = 0; n < 700; ++n) ASSERT_TRUE(display.frame_play(pacer, 2 * ms));
  const std::vector<std::int64_t>& out = display.pushes_returned;
  int missed = 0, missed_late = 0;
  for (std::size_t n = 1; n < out.size(); ++n) {
    if (out[n] - out[n - 1] == frame) continue;
    ++missed;
    if (n > 100) ++missed_late;
  }
  EXPECT_GE(missed, 1);
  EXPECT_EQ(missed_late, 0);
}

TEST(FramePacerTest, ClockBlanksFallOnTheScheduleWhateverTheWakeUps) {
  FramePacer pacer;
  pacer.start(false);
  const std::int64_t start = 5'000 * ms;
  EXPECT_EQ(pacer.release(start), start + frame);
  // Frames done early, late by a fraction of a blank or just within two blanks: blank n
  // stays at start + n / 60 s, so 60 blanks take exactly one second.
  const std::vector<std::int64_t> lateness = {-10 * ms, 3 * ms, 0, 2 * frame - 1, 1 * ms};
  std::int64_t turn = start + frame;
  for (std::size_t n = 0; n < lateness.size(); ++n) {
    turn = pacer.release(turn + lateness[n]);
    EXPECT_EQ(turn, start + blanks(static_cast<std::int64_t>(n) + 2));
  }
  for (int n = 7; n <= 60; ++n) turn = pacer.release(turn);
  EXPECT_EQ(turn, start + FramePacer::second);
}

TEST(FramePacerTest, ClockStartsAgainAfterAStallInsteadOfRushing) {
  FramePacer pacer;
  pacer.start(false);
  const std::int64_t missed = pacer.release(0);
  const std::int64_t resumed = missed + blanks(2) + 1;
  EXPECT_EQ(pacer.release(resumed), resumed + blanks(1));
  EXPECT_EQ(pacer.release(resumed + frame), resumed + blanks(2));
}

struct VsyncCase {
  const char* what;
  FakeDisplay::Model display;
  bool trusted;  // after three runs of pushes
};

void PrintTo(const VsyncCase& c, std::ostream* out) { *out << c.what; }

class VsyncCheckTest : public ::testing::TestWithParam<VsyncCase> {};

TEST_P(VsyncCheckTest, TrustsOnlyABlankThatPaces) {
  const VsyncCase& c = GetParam();
  FramePacer pacer;
  pacer.start(true);
  FakeDisplay display(c.display, 1'000 * ms);
  bool trusted = true;
  for (int n = 0; n <= 3 * FramePacer::vsync_run && trusted; ++n)
    trusted = display.frame_play(pacer, 1 * ms);
  EXPECT_EQ(trusted, c.trusted) << c.what;
  EXPECT_EQ(pacer.vsync(), c.trusted) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, VsyncCheckTest,
    ::testing::Values(
        VsyncCase{"60 Hz", {.period = frame}, true},
        VsyncCase{"59.94 Hz", {.period = 16'683'350}, true},
        VsyncCase{"59 Hz", {.period = FramePacer::second / 59}, true},
        VsyncCase{"pushes return at once", {}, false},
        VsyncCase{"75 Hz", {.period = FramePacer::second / 75}, false},
        VsyncCase{"every other blank: 30 Hz", {.period = frame, .every = 2}, false},
        VsyncCase{"just under 50 Hz", {.period = FramePacer::second / 50 + 1}, false},
        VsyncCase{"ignores the blank, a push costs 2.5 ms", {.cost = 2'500'000}, false},
        VsyncCase{"ignores the blank, a push costs 5 ms", {.cost = 5 * ms}, false},
        VsyncCase{"ignores the blank, a push costs 7.5 ms", {.cost = 7'500'000}, false}));

TEST(FramePacerTest, VsyncAfterAPauseStaysTrustedAndAFailedCheckHandsOverToTheClock) {
  FramePacer pacer;
  pacer.start(true);
  std::int64_t now = 0;
  for (int n = 0; n < 10; ++n, now += frame) ASSERT_TRUE(pacer.presented(now));
  now += 5'000 * ms;  // the game waited in the background
  for (int n = 0; n < 3 * FramePacer::vsync_run; ++n, now += frame)
    ASSERT_TRUE(pacer.presented(now));
  now += 200 * ms;  // loading between screens, in the middle of a run
  for (int n = 0; n < 3 * FramePacer::vsync_run; ++n, now += frame)
    ASSERT_TRUE(pacer.presented(now));

  pacer.start(true);
  for (int n = 0; n <= FramePacer::vsync_run; ++n) {
    now = pacer.release(now);
    const bool trusted = pacer.presented(now);
    ASSERT_EQ(trusted, n < FramePacer::vsync_run);
  }
  EXPECT_FALSE(pacer.vsync());
  EXPECT_EQ(pacer.release(now), now + frame);  // the clock's first blank
}

// A slow frame now and then (a screen loading its pictures) costs a blank, not the trust.
TEST(FramePacerTest, VsyncStaysTrustedThroughAMissedBlankARun) {
  FramePacer pacer;
  pacer.start(true);
  FakeDisplay display({.period = frame}, 0);
  for (int n = 0; n < 5 * FramePacer::vsync_run; ++n)
    ASSERT_TRUE(display.frame_play(pacer, n % FramePacer::vsync_run == 7 ? 20 * ms : 1 * ms)) << n;
}
}  // namespace
