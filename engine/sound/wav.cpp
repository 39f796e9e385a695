// RIFF WAV image walk: fixed head, format body, chunks skipped up to "data".
#include "sound/wav_private.h"

#include <algorithm>
#include <cstring>

namespace {
// The fixed head is 20 bytes: "RIFF" at 0, the RIFF size at 4, the form tag at 8, "fmt " at 12 and
// the format body's size at 16; only the two tags at 0 and 12 are compared.
constexpr std::size_t head_bytes = 20;          // "RIFF", size, form, "fmt ", body size
constexpr std::uint32_t format_min_bytes = 16;  // up to wBitsPerSample
constexpr std::uint32_t format_ex_bytes = 18;   // with cbSize
constexpr std::size_t chunk_header_bytes = 8;

// Little-endian reads; for example, bytes 0x10 0x27 give 10000.
std::uint16_t read16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
std::uint32_t read32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(read16(at)) | static_cast<std::uint32_t>(read16(at + 2)) << 16;
}
bool tag_is(const std::uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// Reads the fields at their fixed offsets. cbSize is read only from a body of at least 18 bytes,
// so a 16-byte body leaves it 0.
WAVEFORMATEX format_read(const std::uint8_t* body, std::uint32_t body_bytes) {
  WAVEFORMATEX format{};
  format.wFormatTag = read16(body);
  format.nChannels = read16(body + 2);
  format.nSamplesPerSec = read32(body + 4);
  format.nAvgBytesPerSec = read32(body + 8);
  format.nBlockAlign = read16(body + 12);
  format.wBitsPerSample = read16(body + 14);
  if (body_bytes >= format_ex_bytes) format.cbSize = read16(body + 16);
  return format;
}
}  // namespace

bool wav_parse(const void* image, std::size_t size, WavImage& out) {
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  if (!bytes || size < head_bytes) return false;
  if (!tag_is(bytes, "RIFF") || !tag_is(bytes + 12, "fmt ")) return false;
  const std::uint32_t format_bytes = read32(bytes + 16);
  // Offsets are 64-bit: a 32-bit size cannot wrap them past the image's end.
  std::uint64_t offset = head_bytes + static_cast<std::uint64_t>(format_bytes);
  if (format_bytes < format_min_bytes || offset > size) return false;
  // Each chunk is an 8-byte header (tag, then size) followed by its body. For example, with a
  // 16-byte format body the first chunk is at 36; a "LIST" chunk of size 26 there moves the walk
  // on to 70.
  while (offset + chunk_header_bytes <= size) {
    const std::uint8_t* chunk = bytes + offset;
    if (tag_is(chunk, "data")) {
      // The bytes after the data header; the claimed size is cut to this. For example, with size
      // 1000 and the chunk at 36, 956 are available, so a claim of 2000 gives 956.
      const std::uint64_t available = size - offset - chunk_header_bytes;
      out.format = format_read(bytes + head_bytes, format_bytes);
      out.samples = chunk + chunk_header_bytes;
      out.sample_bytes = static_cast<DWORD>(std::min<std::uint64_t>(read32(chunk + 4), available));
      return true;
    }
    offset += chunk_header_bytes + read32(chunk + 4);
  }
  return false;
}
