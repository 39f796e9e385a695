// Run files: one run as played, to be watched and verified. Format version 1, little-endian:
//
//   header  "ZuvoRun" 0x1A (8 bytes), format version (u16), game version (u8 count + text),
//           data sum (u64: FNV-1a over the landing shape's and the floors' picture files),
//           start state (u32 count + bytes: run_state.h)
//   input   u32 count + bytes; per frame a tag byte against the frame before (the first
//           against an all-up frame at 0, 0): 0x80 | (n - 1) is n frames unchanged; else bit 0
//           the pointer moved (dx, dy follow), bit 1 buttons (a byte), bit 2 keys that
//           changed (a count, then the codes), bit 3 wheel (a value). Numbers are zigzag
//           varints.
//   checks  one byte per frame: the top byte of the state hash at the frame's end
//   footer  score (i32), floors climbed (f32), round (i32), frames (u32), final state hash
//           (u64), then CRC-32 (u32) of every byte before it
//
// A file is refused when it is not a run file, has a format version this game does not
// read, or when its CRC or its parts do not add up; a file recorded with other pictures
// still plays, with a warning.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "input/input_frame.h"
#include "run_bytes.h"

inline constexpr std::uint32_t run_format_version = 1;

struct RunFooter {
  std::int32_t score = 0;
  float floor_count = 0.0f;
  std::int32_t round = 0;
  std::uint32_t frames = 0;
  std::uint64_t state_hash = 0;
};

struct RunData {
  std::string game_version;
  std::uint64_t data_sum = 0;
  RunBytes start_state;
  std::vector<InputFrame> input;  // one per frame
  RunBytes checks;                // one per frame
  RunFooter footer;
};

enum class RunFileError { none, foreign, newer_version, unknown_version, damaged };

// The file's bytes.
RunBytes run_file_encode(const RunData& run);
// Reads a file's bytes; on refusal `run` is left unspecified.
RunFileError run_file_decode(const RunBytes& bytes, RunData& run);
// A file's bytes from the disk; false when it cannot be read.
bool run_file_load(const std::filesystem::path& name, RunBytes& bytes);
// What to tell the player about a refusal.
std::string run_file_error_text(RunFileError error);

// The input part alone (frames against the all-up frame), for recording frame by frame.
struct InputEncoder {
  RunBytes bytes;
  InputFrame last{};
  int unchanged = 0;  // frames held back, written as one run-length tag
  void add(const InputFrame& frame);
  void finish();
};
