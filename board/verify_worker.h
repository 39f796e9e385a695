// The worker side of verification. The game keeps global state, so runs are verified in
// processes of their own: the server starts long-lived workers (`zuvo-board --worker`), each
// starting the game once and verifying one run at a time, each run in a child forked for it
// from the started worker, so that every run starts from the same started game, none sees
// what an earlier one left behind, and a hostile file can only take its child down.
#pragma once
#include <cstdint>
#include <filesystem>

#include "game/runs/run_bytes.h"
#include "verdict.h"

struct VerifyLimits {
  std::uint32_t max_frames = 4 * 60 * 60 * 60;  // 4 hours of play at 60 frames a second
  std::uint32_t max_bytes = 1 << 20;            // a run file's size
  std::uint32_t cpu_seconds = 30;               // per run
  std::uint64_t memory_bytes = 768ull << 20;    // a worker's address space
};

// Verifies `bytes` with the same code as `zuvo --verify` on the game run_verify_startup
// started (replay.h), whose pictures sum to `data_sum`; refuses before playing what the
// server does not take (another game version, other pictures, too many frames). Leaves the
// game at the run's end: called in a child forked from the started worker.
Verdict verify_run(const RunBytes& bytes, const VerifyLimits& limits, std::uint64_t data_sum);

// The worker's loop, with the data in `data`: starts the game, then reads runs from standard
// input (a 32-bit little-endian size, then the bytes), verifies each in a forked child under
// `limits` and writes its verdict line to standard output, until standard input ends.
// Returns the exit code.
int verify_worker_main(const std::filesystem::path& data, const VerifyLimits& limits);
