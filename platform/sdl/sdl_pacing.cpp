// The SDL2 backend's pacing clock: CLOCK_MONOTONIC, slept on to an absolute deadline.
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
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
}
