// The random generator: two rotating rings of 17 words with a lag of 10, seeded from the
// clock on first use unless random_seed makes the sequence repeatable.
#pragma once
#include <cstdint>

struct RandomState {
  std::int32_t seeded;  // 0 until seeded once
  std::int32_t pos;     // current ring position, 0..16
  std::int32_t lag_pos; // always 10 positions after pos, modulo 17
  std::uint32_t ring_a[17];  // its new words are the output
  std::uint32_t ring_b[17];
};

// A random integer from 0 to `max` inclusive, `max` read as unsigned 32-bit; max == -1
// yields the whole 32-bit word.
std::int32_t random_upto(std::int32_t max);
// Seeds the generator: afterwards the sequence depends on `seed` alone.
void random_seed(std::uint32_t seed);
// Advances the generator one step and returns the new word.
std::uint32_t random_step();
// The generator's state (tests).
const RandomState& random_state();
