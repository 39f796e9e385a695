// The two-ring random generator.
#include "core/random.h"

#include <bit>

#include "platform/kernel.h"
#include "core/globals_private.h"

namespace {
constexpr int ring_size = 17;
constexpr int lag = 10;
constexpr int seed_steps = 31;

RandomState& state() { return runtime_globals().random; }

std::uint32_t seed_next(std::uint32_t x) { return 1u - x * 1403630843u; }

void seed_from_clock() {
  state().seeded = 1;
  random_seed(GetCurrentThreadId() ^ GetTickCount());
}

int ring_back(int position) { return position == 0 ? ring_size - 1 : position - 1; }
}  // namespace

void random_seed(std::uint32_t seed) {
  RandomState& s = state();
  if (!s.seeded) seed_from_clock();
  std::uint32_t x = seed;
  for (int k = 0; k < ring_size; ++k) {
    x = seed_next(x);
    s.ring_b[k] = x;
    x = seed_next(x);
    s.ring_a[k] = x;
  }
  s.pos = 0;
  s.lag_pos = lag;
  for (int step = 0; step < seed_steps; ++step) random_step();
}

std::uint32_t random_step() {
  RandomState& s = state();
  const int i = s.pos;
  const int j = s.lag_pos;
  const std::uint32_t z = std::rotr(s.ring_b[i], 13) + s.ring_b[j];
  const std::uint32_t y = std::rotr(s.ring_a[i], 5) + s.ring_a[j];
  s.ring_a[i] = z;
  s.ring_b[i] = y;
  s.pos = ring_back(i);
  s.lag_pos = ring_back(j);
  return z;
}

std::int32_t random_upto(std::int32_t max) {
  if (!state().seeded) seed_from_clock();
  const std::uint32_t m = static_cast<std::uint32_t>(max) + 1u;
  const std::uint32_t r = random_step();
  if (m == 0) return static_cast<std::int32_t>(r);
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(r) * m) >> 32);
}

const RandomState& random_state() { return state(); }
