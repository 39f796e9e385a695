// The SDL2 backend's frame pacing: the emulated 60 Hz blank, the vsync check and sleeping
// to an absolute deadline.
#include "platform/sdl/sdl_pacing.h"

#include <cerrno>
#include <ctime>

std::int64_t pacing_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * FramePacer::second + now.tv_nsec;
}

void pacing_sleep_until(std::int64_t deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / FramePacer::second);
  until.tv_nsec = static_cast<long>(deadline % FramePacer::second);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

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
