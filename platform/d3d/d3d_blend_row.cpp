// Row blending written for the vectoriser: byte lanes mixed in 16 bits, then a select of
// whole pixels by the key; no call and no branch per pixel.
#include "platform/d3d/d3d_blend_row_private.h"

#include <algorithm>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// The shipped program runs on any x86-64: the row loops get an AVX2 copy chosen at load time.
// Not with clang, whose clones are not reached through the plain declaration other files call,
// nor on Windows, whose executables have no load-time resolver (ELF's ifunc) to choose.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define ROW_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ROW_LOOP_CLONES
#endif

namespace {
constexpr int chunk_pixels = 256;

#if defined(__wasm_simd128__)
// For WebAssembly the vectoriser widens these lanes to 32 bits; in 16-bit lanes by hand
// one instruction does twice the bytes. The same sums as the loop below.
int mix_bytes_simd128(std::uint8_t* mixed, const std::uint8_t* pixels, const std::uint8_t* texels,
                      int bytes, int alpha) {
  const v128_t a = wasm_u8x16_splat(static_cast<std::uint8_t>(alpha));
  const v128_t rest = wasm_u8x16_splat(static_cast<std::uint8_t>(255 - alpha));
  const v128_t half = wasm_u16x8_splat(128);
  auto divide = [](v128_t t) { return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_u16x8_shr(t, 8)), 8); };
  int i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const v128_t p = wasm_v128_load(pixels + i), t = wasm_v128_load(texels + i);
    const v128_t low = wasm_i16x8_add(
        wasm_i16x8_add(wasm_u16x8_extmul_low_u8x16(t, a), wasm_u16x8_extmul_low_u8x16(p, rest)),
        half);
    const v128_t high = wasm_i16x8_add(
        wasm_i16x8_add(wasm_u16x8_extmul_high_u8x16(t, a), wasm_u16x8_extmul_high_u8x16(p, rest)),
        half);
    wasm_v128_store(mixed + i, wasm_u8x16_narrow_i16x8(divide(low), divide(high)));
  }
  return i;
}
#endif

void mix_bytes(std::uint8_t* mixed, const std::uint8_t* pixels, const std::uint8_t* texels,
               int bytes, int alpha) {
  const std::uint16_t a = static_cast<std::uint16_t>(alpha),
                      rest = static_cast<std::uint16_t>(255 - alpha);
  int i = 0;
#if defined(__wasm_simd128__)
  i = mix_bytes_simd128(mixed, pixels, texels, bytes, alpha);
#endif
  for (; i < bytes; ++i) {
    // Exact round(t / 255) for t below 65536.
    std::uint16_t t = static_cast<std::uint16_t>(texels[i] * a + pixels[i] * rest + 128);
    mixed[i] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
  }
}

void keep_keyed_pixels(std::uint8_t* pixels, const std::uint8_t* texels, const std::uint8_t* mixed,
                       int count, std::uint32_t key, std::uint32_t colour_bits) {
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

ROW_LOOP_CLONES void blend_row_32(std::uint8_t* pixels, const std::uint8_t* texels, int count,
                                  int alpha, bool keyed, std::uint32_t key,
                                  std::uint32_t colour_bits) {
  alignas(32) std::uint8_t mixed[4 * chunk_pixels];
  for (int start = 0; start < count; start += chunk_pixels) {
    int n = std::min(chunk_pixels, count - start);
    std::uint8_t* row = pixels + 4 * start;
    const std::uint8_t* source = texels + 4 * start;
    mix_bytes(keyed ? mixed : row, row, source, 4 * n, alpha);
    if (keyed) keep_keyed_pixels(row, source, mixed, n, key, colour_bits);
  }
}
