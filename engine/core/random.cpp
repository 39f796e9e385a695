// The two-ring random generator.
#include "core/random.h"

#include <bit>
#include <cstring>

#include "platform/kernel.h"
#include "core/globals_private.h"

namespace {
constexpr int ring_size = 17;
constexpr int lag = 10;
// Warm-up steps run after the rings are filled; their output is discarded.
constexpr int seed_steps = 31;

RandomState& state() { return runtime_globals().random; }

std::uint32_t seed_next(std::uint32_t x) { return 1u - x * 1403630843u; }

// Positions move downward, wrapping from 0 to 16.
int ring_back(int position) { return position == 0 ? ring_size - 1 : position - 1; }

std::uint32_t rings_step(RandomState& s) {
  const int i = s.pos;
  const int j = s.lag_pos;
  // Each ring's new word comes from the other ring's words at pos and lag_pos; both positions step
  // back together, so the gap stays 10; for example, pos 0 and lag_pos 10 become 16 and 9.
  const std::uint32_t z = std::rotr(s.ring_b[i], 13) + s.ring_b[j];
  const std::uint32_t y = std::rotr(s.ring_a[i], 5) + s.ring_a[j];
  s.ring_a[i] = z;
  s.ring_b[i] = y;
  s.pos = ring_back(i);
  s.lag_pos = ring_back(j);
  return z;
}

void rings_seed(RandomState& s, std::uint32_t seed) {
  std::uint32_t x = seed;
  // Thirty-four successive seed_next values fill ring_b and ring_a alternately.
  for (int k = 0; k < ring_size; ++k) {
    x = seed_next(x);
    s.ring_b[k] = x;
    x = seed_next(x);
    s.ring_a[k] = x;
  }
  s.pos = 0;
  s.lag_pos = lag;
  for (int step = 0; step < seed_steps; ++step) rings_step(s);
}

void seed_from_clock() {
  RandomState& s = state();
  // seeded is set first, so the random_seed call below does not come back here.
  s.seeded = 1;
  // The clock seed is taken once; a kept state brings its own back.
  if (!s.clock_seed_known) {
    s.clock_seed = GetCurrentThreadId() ^ GetTickCount();
    s.clock_seed_known = 1;
  }
  random_seed(s.clock_seed);
}

// Never seeded: all but the clock seed as at the program start, the clock seed 0 unless known.
bool untouched(const RandomState& s) {
  RandomState start{};
  start.clock_seed_known = s.clock_seed_known;
  start.clock_seed = s.clock_seed_known ? s.clock_seed : 0;
  return std::memcmp(&s, &start, sizeof s) == 0;
}
}  // namespace

void random_seed(std::uint32_t seed) {
  RandomState& s = state();
  // A first call still takes the clock seed, so clock_seed_known is 1 afterwards.
  if (!s.seeded) seed_from_clock();
  rings_seed(s, seed);
}

std::uint32_t random_step() { return rings_step(state()); }

std::int32_t random_upto(std::int32_t max) {
  if (!state().seeded) seed_from_clock();
  const std::uint32_t m = static_cast<std::uint32_t>(max) + 1u;
  const std::uint32_t r = random_step();
  // max -1 wraps m to 0, and the whole word is returned.
  if (m == 0) return static_cast<std::int32_t>(r);
  // The high half of r * m lies in 0..m-1; max 5 and r 0x80000000 give 3.
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(r) * m) >> 32);
}

const RandomState& random_state() { return state(); }

void random_state_set(const RandomState& kept) { state() = kept; }

bool random_state_reachable(const RandomState& kept, std::uint32_t draws_most) {
  if (kept.seeded == 0) return untouched(kept);
  if (kept.seeded != 1 || kept.clock_seed_known != 1) return false;
  RandomState walk{};
  walk.seeded = walk.clock_seed_known = 1;
  walk.clock_seed = kept.clock_seed;
  rings_seed(walk, kept.clock_seed);
  for (std::uint32_t draws = 0;; ++draws) {
    // pos is compared first as a cheap filter before the full comparison; draws_most 0 checks only
    // the freshly seeded state.
    if (walk.pos == kept.pos && std::memcmp(&walk, &kept, sizeof walk) == 0) return true;
    if (draws == draws_most) return false;
    rings_step(walk);
  }
}
