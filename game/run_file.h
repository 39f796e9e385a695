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
// read, when its CRC or its parts do not add up, when a frame's pointer leaves the picture
// or a frame holds buttons no mouse has, or when it is longer than a day of play; a file
// recorded with other pictures still plays, with a warning. The CRC only catches accidents
// (anyone can compute it again): everything else is checked as if the file were hostile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "input/input_frame.h"
#include "run_bytes.h"

inline constexpr std::uint32_t run_format_version = 1;
// 24 hours at 60 frames a second: no run is longer, and a file cannot make play go on for
// longer than that.
inline constexpr std::uint32_t run_frames_most = 24 * 60 * 60 * 60;
// Far above the few bytes a frame of the busiest play takes, times the frames of a day.
inline constexpr std::size_t run_file_size_most = 64u << 20;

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
  RunBytes input;   // as the file holds it (InputEncoder), read frame by frame (InputDecoder)
  RunBytes checks;  // one per frame
  RunFooter footer;
};

enum class RunFileError { none, foreign, newer_version, unknown_version, damaged, too_long };

// The file's bytes.
RunBytes run_file_encode(const RunData& run);
// Reads a file's bytes, every frame of its input checked; on refusal `run` is left
// unspecified.
RunFileError run_file_decode(const RunBytes& bytes, RunData& run);
// A file's bytes from the disk; false when it cannot be read: missing, not a regular file
// (a directory, a device, a pipe), larger than run_file_size_most, or failing to read.
bool run_file_load(const std::filesystem::path& name, RunBytes& bytes);
// What to tell the player about a refusal.
std::string run_file_error_text(RunFileError error);

// Whether a frame is one the engine can give: the pointer inside the game's picture, no
// buttons but the three a mouse has.
bool run_frame_possible(const InputFrame& frame);

// The input part alone (frames against the all-up frame), for recording frame by frame.
struct InputEncoder {
  RunBytes bytes;
  InputFrame last{};
  int unchanged = 0;  // frames held back, written as one run-length tag
  void add(const InputFrame& frame);
  void finish();
};

// Reads an input part back frame by frame, in its own bounded memory whatever its length;
// `bytes` must outlive it.
class InputDecoder {
 public:
  explicit InputDecoder(const RunBytes& bytes) : in_(bytes.data(), bytes.size()) {}
  // The next frame; false at the end or at bytes that make no possible frame (see
  // run_frame_possible), after which it stays false.
  bool next(InputFrame& frame);
  // True once every byte has been read, none left over.
  bool done() const { return !failed_ && repeats_ == 0 && in_.left() == 0; }

 private:
  bool tag_read();

  ByteReader in_;
  InputFrame frame_{};
  std::uint32_t repeats_ = 0;  // frames still to give unchanged
  bool failed_ = false;
};
