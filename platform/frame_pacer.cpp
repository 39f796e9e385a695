// The frame pacer: the emulated 60 Hz blank and the check that vsync paces at about 60 Hz.
#include "platform/frame_pacer.h"

void FramePacer::start(bool vsync) {
  *this = FramePacer{};
  vsync_ = vsync;
}

std::int64_t FramePacer::deadline(std::int64_t now) {
  if (vsync_) return last_present_ < 0 ? now : last_present_ + vsync_guard;
  const std::int64_t next = schedule_start_ + blank_count_ * second / rate;
  if (blank_count_ == 0 || now > next + 2 * second / rate) {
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
  last_present_ = now;
  if (run_presents_ == 0) run_start_ = now;
  if (++run_presents_ <= vsync_run) return true;
  const std::int64_t run = now - run_start_;
  const bool paces = run >= vsync_run * vsync_shortest && run <= vsync_run * vsync_longest;
  run_presents_ = 1;
  run_start_ = now;
  if (!paces) start(false);
  return paces;
}
