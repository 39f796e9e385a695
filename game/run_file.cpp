// Writing and reading run files.
#include "run_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "state.h"

namespace {

constexpr char magic[8] = {'Z', 'u', 'v', 'o', 'R', 'u', 'n', 0x1A};
// Score, floor count, round, frames, state hash and CRC: 28 bytes, the CRC included.
constexpr std::size_t footer_size = 4 + 4 + 4 + 4 + 8 + 4;
// The high bit marks a repeat tag; change tags use only bits 0 to 3.
constexpr std::uint8_t tag_repeat = 0x80;
constexpr std::uint8_t tag_move = 1, tag_buttons = 2, tag_keys = 4, tag_wheel = 8;

// Only codes whose state differs are listed, as the reader toggles each one; every code fits in a
// byte.
void changed_keys_put(RunBytes& out, const InputFrame& before, const InputFrame& now) {
  RunBytes codes;
  for (int code = 0; code < 256; ++code) {
    if (input_key(before, code) != input_key(now, code))
      bytes_put_u8(codes, static_cast<std::uint32_t>(code));
  }
  bytes_put_varint(out, static_cast<std::int32_t>(codes.size()));
  out.insert(out.end(), codes.begin(), codes.end());
}

// A tag of 0 means the frame equals the one before in every field compared.
std::uint8_t tag_of(const InputFrame& before, const InputFrame& now) {
  std::uint8_t tag = 0;
  if (now.x != before.x || now.y != before.y) tag |= tag_move;
  if (now.buttons != before.buttons) tag |= tag_buttons;
  if (std::memcmp(now.keys, before.keys, sizeof now.keys) != 0) tag |= tag_keys;
  if (now.wheel != before.wheel) tag |= tag_wheel;
  return tag;
}

bool inside(std::int64_t position, int size) { return position >= 0 && position < size; }

// One frame's changes, against `frame` as it stood; false on bytes that make no possible
// frame. The pointer's moves add up in 64 bits, so no sum of them can wrap around.
bool frame_changes_read(ByteReader& in, std::uint32_t tag, InputFrame& frame) {
  // Repeat tags are handled before this, so any value from 16 here sets bits no change uses.
  if (tag >= 16) return false;
  if (tag & tag_move) {
    const std::int64_t x = std::int64_t{frame.x} + in.varint();
    const std::int64_t y = std::int64_t{frame.y} + in.varint();
    // Each move must land inside the picture, so the next delta starts from a position in range.
    if (!inside(x, game_screen_width) || !inside(y, game_screen_height)) return false;
    frame.x = static_cast<std::int32_t>(x);
    frame.y = static_cast<std::int32_t>(y);
  }
  if (tag & tag_buttons) frame.buttons = static_cast<std::uint8_t>(in.u8());
  if (tag & tag_keys) {
    const std::int32_t count = in.varint();
    // More than 256 codes is refused; a code listed twice toggles back. Code 65 flips bit 1 of
    // byte 8.
    if (count < 0 || count > 256) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t code = in.u8();
      frame.keys[code >> 3] ^= static_cast<std::uint8_t>(1 << (code & 7));
    }
  }
  if (tag & tag_wheel) frame.wheel = in.varint();
  // A read that ran short shows only here, through failed().
  return !in.failed() && run_frame_possible(frame);
}

// Every frame of an input part read and counted, up to one more than `frames`.
std::uint32_t frames_counted(const RunBytes& input, std::uint32_t frames, bool& whole) {
  // Stops one frame past `frames`, so an input part holding more frames is found without decoding
  // all of it; whole says every byte was used.
  InputDecoder decoder(input);
  InputFrame frame;
  std::uint32_t count = 0;
  while (count <= frames && decoder.next(frame)) ++count;
  whole = decoder.done();
  return count;
}

void footer_put(RunBytes& out, const RunFooter& footer) {
  bytes_put_u32(out, static_cast<std::uint32_t>(footer.score));
  bytes_put_f32(out, footer.floor_count);
  bytes_put_u32(out, static_cast<std::uint32_t>(footer.round));
  bytes_put_u32(out, footer.frames);
  bytes_put_u64(out, footer.state_hash);
}

RunFooter footer_read(ByteReader in) {
  RunFooter footer;
  footer.score = static_cast<std::int32_t>(in.u32());
  footer.floor_count = in.f32();
  footer.round = static_cast<std::int32_t>(in.u32());
  footer.frames = in.u32();
  footer.state_hash = in.u64();
  return footer;
}

// Header and body, once magic, version and CRC are known good.
RunFileError parts_read(const RunBytes& bytes, RunData& run) {
  // The reader spans from after the magic and version up to the footer; run_file_decode has
  // already made sure the file is long enough.
  ByteReader in(bytes.data() + sizeof magic + 2, bytes.size() - sizeof magic - 2 - footer_size);
  run.game_version = in.text();
  run.data_sum = in.u64();
  const std::uint32_t state_size = in.u32();
  const std::uint8_t* state = in.take(state_size);
  const std::uint32_t input_size = in.u32();
  const std::uint8_t* input = in.take(input_size);
  // One test covers every short read above, since take returns nullptr and failed() stays set.
  if (in.failed()) return RunFileError::damaged;
  run.start_state.assign(state, state + state_size);
  run.input.assign(input, input + input_size);
  run.footer = footer_read(ByteReader(bytes.data() + bytes.size() - footer_size, footer_size));
  // The frame count is bounded before it sizes the read of the checks.
  if (run.footer.frames > run_frames_most) return RunFileError::too_long;
  if (run.footer.frames == 0) return RunFileError::damaged;  // every run plays a frame
  const std::uint8_t* checks = in.take(run.footer.frames);
  // The checks must fill the rest exactly: a byte between them and the footer refuses the file.
  if (!checks || in.left() != 0) return RunFileError::damaged;
  run.checks.assign(checks, checks + run.footer.frames);
  bool whole = false;
  // The input part must give exactly footer.frames frames and end on its last byte.
  const bool counted = frames_counted(run.input, run.footer.frames, whole) == run.footer.frames;
  return counted && whole ? RunFileError::none : RunFileError::damaged;
}

}  // namespace

bool run_frame_possible(const InputFrame& frame) {
  return inside(frame.x, game_screen_width) && inside(frame.y, game_screen_height) &&
         frame.buttons < 8;
}

void InputEncoder::add(const InputFrame& frame) {
  const std::uint8_t tag = tag_of(last, frame);
  // Unchanged frames are held back; at 128 they are written, since a repeat tag's 7 bits carry n -
  // 1 up to 127.
  if (tag == 0) {
    if (++unchanged == 128) finish();
    return;
  }
  // Held repeats go out before the change, keeping frame order.
  finish();
  bytes_put_u8(bytes, tag);
  if (tag & tag_move) {
    bytes_put_varint(bytes, frame.x - last.x);
    bytes_put_varint(bytes, frame.y - last.y);
  }
  if (tag & tag_buttons) bytes_put_u8(bytes, frame.buttons);
  if (tag & tag_keys) changed_keys_put(bytes, last, frame);
  // The wheel is written as its value, not as a change from the last frame.
  if (tag & tag_wheel) bytes_put_varint(bytes, frame.wheel);
  last = frame;
}

void InputEncoder::finish() {
  if (unchanged == 0) return;
  // Five held frames become 0x84. Without a final call the frames still held are lost;
  // run_record_end makes that call.
  bytes_put_u8(bytes, tag_repeat | static_cast<std::uint32_t>(unchanged - 1));
  unchanged = 0;
}

bool InputDecoder::next(InputFrame& frame) {
  // A new tag is read only once the current one's frames are used; a failure stays, so next keeps
  // returning false.
  if (repeats_ == 0 && !failed_ && in_.left() > 0) failed_ = !tag_read();
  if (failed_ || repeats_ == 0) return false;
  --repeats_;
  frame = frame_;
  return true;
}

bool InputDecoder::tag_read() {
  const std::uint32_t tag = in_.u8();
  // A failed read gives tag 0, which frame_changes_read then refuses through failed().
  if (tag & tag_repeat) {
    repeats_ = (tag & 0x7f) + 1;
    return true;
  }
  repeats_ = 1;
  if (frame_changes_read(in_, tag, frame_)) return true;
  repeats_ = 0;
  return false;
}

RunBytes run_file_encode(const RunData& run) {
  RunBytes out(magic, magic + sizeof magic);
  bytes_put_u16(out, run_format_version);
  bytes_put_text(out, run.game_version.c_str());
  bytes_put_u64(out, run.data_sum);
  bytes_put_u32(out, static_cast<std::uint32_t>(run.start_state.size()));
  out.insert(out.end(), run.start_state.begin(), run.start_state.end());
  bytes_put_u32(out, static_cast<std::uint32_t>(run.input.size()));
  out.insert(out.end(), run.input.begin(), run.input.end());
  // Fields go in the order parts_read reads them; the CRC covers every byte before it.
  out.insert(out.end(), run.checks.begin(), run.checks.end());
  footer_put(out, run.footer);
  bytes_put_u32(out, crc32_of(out.data(), out.size()));
  return out;
}

RunFileError run_file_decode(const RunBytes& bytes, RunData& run) {
  if (bytes.size() < sizeof magic + 2 || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
    return RunFileError::foreign;
  // Little-endian version from bytes 8 and 9, read before the length for a footer is checked, so a
  // short file of another version still reports its version.
  const std::uint32_t version = bytes[8] | bytes[9] << 8;
  if (version > run_format_version) return RunFileError::newer_version;
  if (version != run_format_version) return RunFileError::unknown_version;
  if (bytes.size() < sizeof magic + 2 + footer_size) return RunFileError::damaged;
  // Everything but the last 4 bytes, which hold the CRC.
  const std::size_t summed = bytes.size() - 4;
  if (ByteReader(bytes.data() + summed, 4).u32() != crc32_of(bytes.data(), summed))
    return RunFileError::damaged;
  return parts_read(bytes, run);
}

// Read whole in one call: a read error then marks the stream bad instead of throwing.
bool run_file_load(const std::filesystem::path& path, RunBytes& bytes) {
  std::error_code error;
  // Any filesystem error counts as not regular; the size is checked before resize allocates it.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > run_file_size_most) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return in && in.peek() == std::ifstream::traits_type::eof();  // nothing added since
}

std::string run_file_error_text(RunFileError error) {
  switch (error) {
    case RunFileError::none: return "";
    case RunFileError::foreign: return "not a Zuvo run file";
    case RunFileError::newer_version:
      return "made by a newer Zuvo (run file format newer than " +
             std::to_string(run_format_version) + "); this one cannot play it";
    case RunFileError::unknown_version: return "run file format unknown to this Zuvo";
    case RunFileError::damaged: return "damaged run file (its checksum or its parts do not add up)";
    case RunFileError::too_long: return "run file longer than 24 hours of play";
  }
  // none has no text; this return covers values outside the enum.
  return "";
}
