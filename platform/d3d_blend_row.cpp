// Row blending written for the vectoriser: byte lanes mixed in 16 bits, then a select of
// whole pixels by the key; no call and no branch per pixel.
#include "platform/d3d_blend_row.h"

#include <algorithm>
#include <cstring>

// The shipped program runs on any x86-64: the row loops get an AVX2 copy chosen at load time.
// Not with clang, whose clones are not reached through the plain declaration other files call.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ROW_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ROW_LOOP_CLONES
#endif

namespace {
constexpr int chunk_pixels = 256;

void mix_bytes(std::uint8_t* mixed, const std::uint8_t* pixels, const std::uint8_t* texels, int bytes,
               int alpha) {
  const std::uint16_t a = static_cast<std::uint16_t>(alpha), rest = static_cast<std::uint16_t>(255 - alpha);
  for (int i = 0; i < bytes; ++i) {
    // Exact round(t / 255) for t below 65536.
    std::uint16_t t = static_cast<std::uint16_t>(texels[i] * a + pixels[i] * rest + 128);
    mixed[i] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
  }
}

void keep_keyed_pixels(std::uint8_t* pixels, const std::uint8_t* texels, const std::uint8_t* mixed, int count,
                    std::uint32_t key, std::uint32_t colour_bits) {
  for (int i = 0; i < count; ++i) {
    std::uint32_t texel, old, blended;
    std::memcpy(&texel, texels + 4 * i, 4);
    std::memcpy(&old, pixels + 4 * i, 4);
    std::memcpy(&blended, mixed + 4 * i, 4);
    std::uint32_t out = ((texel ^ key) & colour_bits) == 0 ? old : blended;
    std::memcpy(pixels + 4 * i, &out, 4);
  }
}
}  // namespace

ROW_LOOP_CLONES void blend_row_32(std::uint8_t* pixels, const std::uint8_t* texels, int count, int alpha,
                                  bool keyed, std::uint32_t key, std::uint32_t colour_bits) {
  alignas(32) std::uint8_t mixed[4 * chunk_pixels];
  for (int start = 0; start < count; start += chunk_pixels) {
    int n = std::min(chunk_pixels, count - start);
    std::uint8_t* row = pixels + 4 * start;
    const std::uint8_t* source = texels + 4 * start;
    mix_bytes(keyed ? mixed : row, row, source, 4 * n, alpha);
    if (keyed) keep_keyed_pixels(row, source, mixed, n, key, colour_bits);
  }
}
