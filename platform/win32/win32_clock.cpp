// The performance counter in nanoseconds and sleeping to a deadline on a waitable timer.
#include "platform/win32/win32_clock.h"

#include <timeapi.h>

namespace {
// The high-resolution timer of Windows 10 1803 and later (not named by every SDK's headers).
constexpr DWORD timer_high_resolution = 0x00000002;
constexpr std::int64_t second = 1'000'000'000;
}  // namespace

Win32Clock::Win32Clock() {
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    frequency_ = frequency.QuadPart;
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, timer_high_resolution, TIMER_ALL_ACCESS);
  if (timer_) return;
  // Older systems wake timers on the system's period, 15.6 ms unless asked for 1 ms.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  coarse_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

Win32Clock::~Win32Clock() {
  if (coarse_) timeEndPeriod(1);
  if (timer_) CloseHandle(timer_);
}

std::int64_t Win32Clock::now() const {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const std::int64_t ticks = counter.QuadPart;
  return ticks / frequency_ * second + ticks % frequency_ * second / frequency_;
}

void Win32Clock::sleep_until(std::int64_t deadline) {
  const std::int64_t remaining = deadline - now();
  if (remaining <= 0) return;
  LARGE_INTEGER due{};
  due.QuadPart = -(remaining / 100);  // negative: relative, in 100 ns units
  if (timer_ && due.QuadPart < 0 && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
    WaitForSingleObject(timer_, INFINITE);
  else
    Sleep(static_cast<DWORD>(remaining / 1'000'000));
}
