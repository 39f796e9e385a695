// The frame pacer: the emulated 60 Hz blank, the margin before a real one and the vsync
// check; a paced present's order.
#include "platform/desktop/frame_pacer.h"

#include <algorithm>

bool pacing_present(FramePacer& pacer, PresentSteps& steps) {
  pacer.ready(steps.clock_now());
  steps.picture_push();
  const std::int64_t pushed = steps.clock_now();
  const bool paces = pacer.presented(pushed);
  steps.clock_sleep_until(pacer.release(pushed));
  return paces;
}

void FramePacer::start(bool vsync) {
  *this = FramePacer{};
  vsync_ = vsync;
}

// The cost counts from when the turn was due, so a late wake-up is in it too; a stall
// counts as one frame, so that the margin is back to the game's usual frames soon after.
void FramePacer::ready(std::int64_t now) {
  if (!vsync_ || turn_ < 0) return;
  const std::int64_t cost = std::min(now - turn_, frame);
  cost_ = cost >= cost_ ? cost : cost_ - (cost_ - cost) / cost_forget;
  back_off_ = std::max<std::int64_t>(0, back_off_ - back_off_decay);
  ready_late_ = now > blank_due_;
}

std::int64_t FramePacer::margin() const {
  return std::clamp(cost_ + margin_spare + back_off_, margin_spare, frame);
}

std::int64_t FramePacer::release(std::int64_t now) {
  if (vsync_) {
    blank_due_ = now + frame;
    turn_ = blank_due_ - margin();
    return turn_;
  }
  const std::int64_t next = schedule_start_ + blank_count_ * second / rate;
  if (blank_count_ == 0 || now > next + 2 * frame) {
    schedule_start_ = now;
    blank_count_ = 0;
  }
  ++blank_count_;
  return schedule_start_ + blank_count_ * second / rate;
}

bool FramePacer::presented(std::int64_t now) {
  if (!vsync_) return true;
  // The game stood still (loading, waiting in the background): not the blank's doing.
  if (last_present_ >= 0 && now - last_present_ > pause) run_presents_ = 0;
  if (run_presents_ > 0) run_count(now);
  last_present_ = now;
  if (run_presents_ == 0) run_start_ = now, run_blanks_ = 0;
  if (++run_presents_ <= vsync_run) return true;
  const bool paces = run_judge(now);
  run_presents_ = 1;
  run_start_ = now;
  run_blanks_ = 0;
  if (!paces) start(false);
  return paces;
}

// The blanks since the last push, rounded. One missed by a frame drawn in time gives the
// game its turn earlier from now on; one missed by a slow frame is that frame's doing.
void FramePacer::run_count(std::int64_t now) {
  const std::int64_t blanks = std::max<std::int64_t>(1, (now - last_present_ + frame / 2) / frame);
  run_blanks_ += static_cast<int>(blanks);
  if (blanks > 1 && !ready_late_) back_off_ = std::min(back_off_ + back_off_step, frame);
}

bool FramePacer::run_judge(std::int64_t now) {
  const std::int64_t run = now - run_start_;
  const int missed = run_blanks_ - vsync_run;
  return missed <= vsync_missed_most && run >= run_blanks_ * vsync_shortest &&
         run <= run_blanks_ * vsync_longest;
}
