// Fuzz target: the BMP decoder over arbitrary bytes, into pixel memory of every screen format
// sized exactly to the picture, so any read past the file or write past the pixels is caught.
// Each row has a few guard bytes past its pixels that the decoder must leave alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "display/bmp_decode.h"

namespace {
struct Format {
  int depth;
  int layout;  // 16 bits: 2 is 5-5-5, anything else 5-6-5
  int bytes;
};
constexpr Format formats[] = {{8, 0, 1}, {16, 2, 2}, {16, 1, 2}, {24, 0, 3}, {32, 0, 4}};

// Run-length pictures may claim 32767 x 32767 pixels from a few bytes; past this the
// decoder's paths are the same, only slower.
constexpr std::int64_t pixel_limit = 1 << 16;
constexpr int guard_bytes = 3;
constexpr std::uint8_t guard = 0xA5;

void decode_into(std::span<const std::uint8_t> file, const BmpPicture& picture,
                 const Format& format) {
  const int row_bytes = picture.width * format.bytes;
  const int pitch = row_bytes + guard_bytes;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * picture.height, guard);
  bmp_decode(file, BmpTarget{pixels.data(), picture.width, picture.height, pitch, format.depth,
                             format.layout});
  for (int y = 0; y < picture.height; ++y) {
    for (int i = row_bytes; i < pitch; ++i) {
      if (pixels[static_cast<std::size_t>(y) * pitch + i] != guard) std::abort();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  BmpPicture picture;
  if (!bmp_picture_read(file, picture)) return 0;
  if (std::int64_t{picture.width} * picture.height > pixel_limit) return 0;
  for (const Format& format : formats) {
    if (bmp_depth_supported(picture, format.depth)) decode_into(file, picture, format);
  }
  return 0;
}
