// A record of when input left the system's queue and when frames went out, for measuring
// the time from a hand's move to the picture (bench/latency.py). Kept only where the
// environment names a file in ZUVO_LATENCY_LOG; otherwise every call is one test and return.
#pragma once
#include <cstdint>
#include <cstdio>

class LatencyLog {
 public:
  LatencyLog();
  ~LatencyLog();
  LatencyLog(const LatencyLog&) = delete;
  LatencyLog& operator=(const LatencyLog&) = delete;

  // An event taken from SDL's queue, which took it from the system's: its SDL type and, for
  // pointer motion, the window point.
  void latency_event(std::uint32_t type, int x, int y) {
    if (file_) write('e', type, x, y);
  }
  // The queue found empty: a read of all waiting input ended.
  void latency_drained() {
    if (file_) write('d', 0, 0, 0);
  }
  // A frame handed to the display.
  void latency_pushed() {
    if (file_) write('p', 0, 0, 0);
  }
  // The backend gave the game back its turn: the next input read follows.
  void latency_returned() {
    if (file_) write('r', 0, 0, 0);
  }

 private:
  void write(char what, std::uint32_t type, int x, int y);

  std::FILE* file_ = nullptr;
};
