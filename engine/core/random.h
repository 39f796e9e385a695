// The random generator: two rotating rings of 17 words with a lag of 10, seeded from the
// clock on first use unless random_seed makes the sequence repeatable.
#pragma once
#include <cstdint>

struct RandomState {
  std::int32_t seeded;       // 0 until seeded once
  std::int32_t pos;          // current ring position, 0..16
  std::int32_t lag_pos;      // always 10 positions after pos, modulo 17
  std::uint32_t ring_a[17];  // its new words are the output
  std::uint32_t ring_b[17];
  // The seed taken from the clock, once taken (or put back with the state): a run played
  // again from an unseeded state seeds itself as it did when it was recorded.
  std::int32_t clock_seed_known;
  std::uint32_t clock_seed;
};

// A random integer from 0 to `max` inclusive, `max` read as unsigned 32-bit; max == -1
// yields the whole 32-bit word.
std::int32_t random_upto(std::int32_t max);
// Seeds the generator: afterwards the sequence depends on `seed` alone.
void random_seed(std::uint32_t seed);
// Advances the generator one step and returns the new word.
std::uint32_t random_step();
// The generator's whole state: read by tests and kept with a recorded run, put back to play
// that run again (the sequence then goes on exactly as it did).
const RandomState& random_state();
void random_state_set(const RandomState& state);
// Whether the generator itself can be in `state`: never seeded (as at the program start but
// for the clock seed, known or not), or seeded from its clock seed and drawn from at most
// `draws_most` times since. Takes up to `draws_most` steps to find out.
bool random_state_reachable(const RandomState& state, std::uint32_t draws_most);
