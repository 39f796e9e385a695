// When a desktop backend presents a frame. The game advances one frame per present, so
// this sets the game's speed: 60 frames a second on any display.
//
// The rule: where the display runs at about 60 Hz and the renderer can wait for its
// vertical blank (vsync), presents wait for the blank, which paces the game and keeps the
// picture from tearing. Everywhere else (other refresh rates, a CPU path with no
// blank to wait for) an emulated 60 Hz blank on the monotonic clock paces it: frame n at
// start + n / 60 s, slept to as a deadline on the backend's clock, never spun for.
// A virtual X server (Xvfb) reports no refresh rate and gets the clock. Vsync is trusted
// only while it is seen to pace at about 60 Hz: a driver that ignores the swap interval
// returns from a vsync present at once, one that throttles a hidden window or a busy
// compositor waits too long. So vsync presents are kept at least 3/4 of a 60 Hz frame
// apart, and once 30 of them in a row (pauses of the game apart) average under 15 ms or
// over 20 ms, the clock takes over for good: the game's speed matters more than tearing.
#pragma once
#include <cstdint>

class FramePacer {
 public:
  static constexpr std::int64_t second = 1'000'000'000;
  static constexpr std::int64_t rate = 60;
  static constexpr int vsync_run = 30;  // presents judged together
  // A run's mean interval outside these: vsync does not pace at about 60 Hz.
  static constexpr std::int64_t vsync_shortest = second / 67, vsync_longest = second / 50;
  static constexpr std::int64_t vsync_guard = second * 3 / (4 * rate);
  static constexpr std::int64_t pause = second / 10;  // a longer interval starts a new run

  // Presents wait for the vertical blank (true) or for the emulated one (false); starts a
  // new schedule either way.
  void start(bool vsync);
  bool vsync() const { return vsync_; }

  // Called right before a present, at `now`: the moment to present at, to sleep until.
  // On the clock, the next emulated blank; a frame late by more than two blanks (a pause,
  // a slow frame) starts a new schedule there instead of rushing to catch up.
  // With vsync, the guard after the last present.
  std::int64_t deadline(std::int64_t now);

  // Called when a present has returned, at `now`. False once vsync is found not to pace:
  // the caller turns it off; the clock paces from the next frame.
  bool presented(std::int64_t now);

 private:
  bool vsync_ = false;
  std::int64_t schedule_start_ = 0;  // clock: the time of blank 0
  std::int64_t blank_count_ = 0;     // clock: blanks since schedule_start_; 0: no schedule
  std::int64_t last_present_ = -1;   // vsync: when the last present returned; -1: none yet
  std::int64_t run_start_ = 0;       // vsync: when the current run of presents began
  int run_presents_ = 0;
};
