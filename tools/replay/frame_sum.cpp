// Frame checksums: FNV-1a over whole pixels in four interleaved lanes (one multiply chain
// would wait on itself), folded together at the end.
#include "tools/replay/frame_sum.h"

#include <cstddef>

namespace {
constexpr std::uint64_t fnv_offset = 0xCBF29CE484222325ULL;
constexpr std::uint64_t fnv_prime = 0x100000001B3ULL;
constexpr std::uint32_t colour_bits = 0xFFFFFF;

std::uint64_t step(std::uint64_t sum, std::uint64_t value) { return (sum ^ value) * fnv_prime; }
}  // namespace

std::uint64_t frame_sum(const std::uint32_t* pixels, int width, int height) {
  std::uint64_t a = fnv_offset, b = fnv_offset + 1, c = fnv_offset + 2, d = fnv_offset + 3;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    a = step(a, pixels[i] & colour_bits);
    b = step(b, pixels[i + 1] & colour_bits);
    c = step(c, pixels[i + 2] & colour_bits);
    d = step(d, pixels[i + 3] & colour_bits);
  }
  for (; i < count; ++i) a = step(a, pixels[i] & colour_bits);
  return step(step(step(step(fnv_offset, a), b), c), d);
}
