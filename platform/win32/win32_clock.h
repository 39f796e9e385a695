// The Win32 backend's clock for the frame pacer: the performance counter, slept on with a
// high-resolution waitable timer (never spun for).
#pragma once
#include <windows.h>

#include <cstdint>

class Win32Clock {
 public:
  Win32Clock();
  ~Win32Clock();
  Win32Clock(const Win32Clock&) = delete;
  Win32Clock& operator=(const Win32Clock&) = delete;

  // Nanoseconds on the performance counter.
  std::int64_t now() const;
  // Sleeps until now() reaches `deadline`; returns at once when it has passed.
  void sleep_until(std::int64_t deadline);

 private:
  HANDLE timer_ = nullptr;
  bool coarse_ = false;  // an ordinary timer, the system's timer period shortened for it
  std::int64_t frequency_ = 1;
};
