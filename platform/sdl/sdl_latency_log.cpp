// The latency record's file: one line per moment, "<letter> <CLOCK_MONOTONIC ns> <type> <x> <y>".
#include "platform/sdl/sdl_latency_log.h"

#include <cstdlib>

#include "platform/sdl/sdl_pacing.h"

LatencyLog::LatencyLog() {
  const char* path = std::getenv("ZUVO_LATENCY_LOG");
  if (path && *path) file_ = std::fopen(path, "w");
}

LatencyLog::~LatencyLog() {
  if (file_) std::fclose(file_);
}

// Buffered by stdio: a write costs no system call, and the file is complete at exit.
void LatencyLog::write(char what, std::uint32_t type, int x, int y) {
  std::fprintf(file_, "%c %lld %u %d %d\n", what, static_cast<long long>(pacing_now()), type, x, y);
}
