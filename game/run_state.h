// The state a run plays from and the state it ends in: every part of the game state and the
// engine that play reads (the random generator whole, the input as last read, the pointer's
// trail, floors, counters, scenery, best records and the name being typed), as bytes.
#pragma once
#include <cstdint>

#include "run_bytes.h"

// Appends the state as it stands now.
void run_state_write(RunBytes& out);
// Into a state written while the generator was still unseeded: the seed it has taken from
// the clock since, so that playing the run again seeds it the same way.
void run_state_clock_keep(RunBytes& state);
// Puts a written run-start state back in place (random generator included); false, changing
// nothing, when `bytes` does not hold one whole state or holds one the game never starts a
// run in: counters, figure and floors other than at every run start, a generator its own
// seeding cannot have left, or anything outside the ranges play keeps it in.
bool run_state_load(const std::uint8_t* bytes, std::size_t size);
// The 64-bit hash of the state as it stands now.
std::uint64_t run_state_hash();
