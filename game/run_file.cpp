// Writing and reading run files.
#include "run_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char magic[8] = {'Z', 'u', 'v', 'o', 'R', 'u', 'n', 0x1A};
constexpr std::size_t footer_size = 4 + 4 + 4 + 4 + 8 + 4;
constexpr std::uint8_t tag_repeat = 0x80;
constexpr std::uint8_t tag_move = 1, tag_buttons = 2, tag_keys = 4, tag_wheel = 8;

void changed_keys_put(RunBytes& out, const InputFrame& before, const InputFrame& now) {
  RunBytes codes;
  for (int code = 0; code < 256; ++code) {
    if (input_key(before, code) != input_key(now, code))
      bytes_put_u8(codes, static_cast<std::uint32_t>(code));
  }
  bytes_put_varint(out, static_cast<std::int32_t>(codes.size()));
  out.insert(out.end(), codes.begin(), codes.end());
}

std::uint8_t tag_of(const InputFrame& before, const InputFrame& now) {
  std::uint8_t tag = 0;
  if (now.x != before.x || now.y != before.y) tag |= tag_move;
  if (now.buttons != before.buttons) tag |= tag_buttons;
  if (std::memcmp(now.keys, before.keys, sizeof now.keys) != 0) tag |= tag_keys;
  if (now.wheel != before.wheel) tag |= tag_wheel;
  return tag;
}

// One frame's changes, against `frame` as it stood; false on bytes that make no frame.
bool frame_changes_read(ByteReader& in, std::uint8_t tag, InputFrame& frame) {
  if (tag & tag_move) {
    frame.x += in.varint();
    frame.y += in.varint();
  }
  if (tag & tag_buttons) frame.buttons = static_cast<std::uint8_t>(in.u8());
  if (tag & tag_keys) {
    const std::int32_t count = in.varint();
    if (count < 0 || count > 256) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t code = in.u8();
      frame.keys[code >> 3] ^= static_cast<std::uint8_t>(1 << (code & 7));
    }
  }
  if (tag & tag_wheel) frame.wheel = in.varint();
  return !in.failed() && tag < 16;
}

bool input_decode(ByteReader in, std::uint32_t frames, std::vector<InputFrame>& out) {
  InputFrame frame{};
  out.clear();
  out.reserve(frames);
  while (out.size() < frames) {
    const std::uint32_t tag = in.u8();
    if (in.failed()) return false;
    if (tag & tag_repeat) {
      const std::uint32_t repeat = (tag & 0x7f) + 1;
      if (repeat > frames - out.size()) return false;
      out.insert(out.end(), repeat, frame);
      continue;
    }
    if (!frame_changes_read(in, static_cast<std::uint8_t>(tag), frame)) return false;
    out.push_back(frame);
  }
  return in.left() == 0;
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
bool parts_read(const RunBytes& bytes, RunData& run) {
  ByteReader in(bytes.data() + sizeof magic + 2, bytes.size() - sizeof magic - 2 - footer_size);
  run.game_version = in.text();
  run.data_sum = in.u64();
  const std::uint32_t state_size = in.u32();
  const std::uint8_t* state = in.take(state_size);
  const std::uint32_t input_size = in.u32();
  const std::uint8_t* input = in.take(input_size);
  if (in.failed()) return false;
  run.start_state.assign(state, state + state_size);
  run.footer = footer_read(ByteReader(bytes.data() + bytes.size() - footer_size, footer_size));
  if (run.footer.frames == 0) return false;  // every run plays at least one frame
  const std::uint8_t* checks = in.take(run.footer.frames);
  if (!checks || in.left() != 0) return false;
  run.checks.assign(checks, checks + run.footer.frames);
  return input_decode(ByteReader(input, input_size), run.footer.frames, run.input);
}

}  // namespace

void InputEncoder::add(const InputFrame& frame) {
  const std::uint8_t tag = tag_of(last, frame);
  if (tag == 0) {
    if (++unchanged == 128) finish();
    return;
  }
  finish();
  bytes_put_u8(bytes, tag);
  if (tag & tag_move) {
    bytes_put_varint(bytes, frame.x - last.x);
    bytes_put_varint(bytes, frame.y - last.y);
  }
  if (tag & tag_buttons) bytes_put_u8(bytes, frame.buttons);
  if (tag & tag_keys) changed_keys_put(bytes, last, frame);
  if (tag & tag_wheel) bytes_put_varint(bytes, frame.wheel);
  last = frame;
}

void InputEncoder::finish() {
  if (unchanged == 0) return;
  bytes_put_u8(bytes, tag_repeat | static_cast<std::uint32_t>(unchanged - 1));
  unchanged = 0;
}

RunBytes run_file_encode(const RunData& run) {
  RunBytes out(magic, magic + sizeof magic);
  bytes_put_u16(out, run_format_version);
  bytes_put_text(out, run.game_version.c_str());
  bytes_put_u64(out, run.data_sum);
  bytes_put_u32(out, static_cast<std::uint32_t>(run.start_state.size()));
  out.insert(out.end(), run.start_state.begin(), run.start_state.end());
  InputEncoder input;
  for (const InputFrame& frame : run.input) input.add(frame);
  input.finish();
  bytes_put_u32(out, static_cast<std::uint32_t>(input.bytes.size()));
  out.insert(out.end(), input.bytes.begin(), input.bytes.end());
  out.insert(out.end(), run.checks.begin(), run.checks.end());
  footer_put(out, run.footer);
  bytes_put_u32(out, crc32_of(out.data(), out.size()));
  return out;
}

RunFileError run_file_decode(const RunBytes& bytes, RunData& run) {
  if (bytes.size() < sizeof magic + 2 || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
    return RunFileError::foreign;
  const std::uint32_t version = bytes[8] | bytes[9] << 8;
  if (version > run_format_version) return RunFileError::newer_version;
  if (version != run_format_version) return RunFileError::unknown_version;
  if (bytes.size() < sizeof magic + 2 + footer_size) return RunFileError::damaged;
  const std::size_t summed = bytes.size() - 4;
  if (ByteReader(bytes.data() + summed, 4).u32() != crc32_of(bytes.data(), summed))
    return RunFileError::damaged;
  return parts_read(bytes, run) ? RunFileError::none : RunFileError::damaged;
}

bool run_file_load(const std::filesystem::path& name, RunBytes& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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
  }
  return "";
}
