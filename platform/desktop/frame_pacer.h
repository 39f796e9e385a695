// When a desktop backend pushes a frame and when it gives the game its turn back: vsync
// while it is seen to pace at about 60 Hz, else an emulated 60 Hz blank on the clock. The
// rule and why it is so: docs/frame-pacing.md.
#pragma once
#include <cstdint>

class FramePacer {
 public:
  static constexpr std::int64_t second = 1'000'000'000;
  static constexpr std::int64_t rate = 60;
  static constexpr std::int64_t frame = second / rate;
  static constexpr int vsync_run = 30;  // pushes judged together
  // A run's time per blank outside these: vsync does not pace at about 60 Hz.
  static constexpr std::int64_t vsync_shortest = second / 62, vsync_longest = second / 58;
  static constexpr int vsync_missed_most = vsync_run / 4;  // blanks a pacing run may miss
  // The margin before the blank: what frames cost lately (a costlier one at once, a
  // cheaper one by 1/cost_forget of the difference), the spare, and the back-off, grown
  // when a frame drawn in time still missed its blank and forgotten slowly.
  static constexpr std::int64_t margin_spare = second / 1'000, cost_forget = 16,
                                back_off_step = frame / 8, back_off_decay = second / 1'000'000;
  static constexpr std::int64_t pause = second / 10;  // a longer interval starts a new run

  // Pushes wait for the vertical blank (true) or not (false); starts a new schedule either
  // way.
  void start(bool vsync);
  bool vsync() const { return vsync_; }

  // The picture is drawn, at `now`, and goes out next: with vsync, what the frame cost since
  // the game's turn was due, which the margin follows.
  void ready(std::int64_t now);

  // A push has returned, at `now`. False once vsync is found not to pace: the caller turns
  // it off; the clock paces from here.
  bool presented(std::int64_t now);

  // The moment to give the game its turn back, to sleep until, after the push that returned
  // at `now`. On the clock, the next emulated blank; a frame late by more than two blanks (a
  // pause, a slow frame) starts a new schedule there instead of rushing to catch up. With
  // vsync (the push returned at a blank), the next blank less the margin.
  std::int64_t release(std::int64_t now);

 private:
  std::int64_t margin() const;
  void run_count(std::int64_t now);
  bool run_judge(std::int64_t now);

  bool vsync_ = false;
  std::int64_t schedule_start_ = 0;  // clock: the time of blank 0
  std::int64_t blank_count_ = 0;     // clock: blanks since schedule_start_; 0: no schedule
  std::int64_t last_present_ = -1;   // vsync: when the last push returned; -1: none yet
  std::int64_t turn_ = -1;           // vsync: when the game's turn was due; -1: none yet
  std::int64_t blank_due_ = 0;       // vsync: the blank that turn's frame is meant for
  bool ready_late_ = false;          // vsync: the last frame was drawn after its blank
  std::int64_t cost_ = frame / 4;    // vsync: what a frame costs lately
  std::int64_t back_off_ = 0;        // vsync: added to the margin after missed blanks
  std::int64_t run_start_ = 0;       // vsync: when the current run of pushes began
  int run_presents_ = 0;
  int run_blanks_ = 0;  // vsync: blanks the run's pushes took
};

// The steps of a paced present, on the system's clock and display or on made-up ones.
class PresentSteps {
 public:
  virtual std::int64_t clock_now() = 0;
  virtual void clock_sleep_until(std::int64_t deadline) = 0;
  // Hands the drawn picture to the display; with vsync, returns at the blank.
  virtual void picture_push() = 0;

 protected:
  ~PresentSteps() = default;
};

// The drawn picture out at once, then the wait for the game's next turn, so that it reads
// its input late. False when vsync has just been found not to pace.
bool pacing_present(FramePacer& pacer, PresentSteps& steps);
