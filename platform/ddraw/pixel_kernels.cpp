// Kernels over 32-bit pixels: a portable version of each, and x86 versions for SSE2 (the
// x86-64 baseline), SSSE3, AVX2 and AVX-512 picked once by what the processor supports.
#include "platform/pixel_kernels.h"

#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
// Only x86-64 builds get the SSE2 to AVX-512 kernels, and only wasm builds with SIMD128 get
// theirs. Every other target runs the portable loops.
#define PIXEL_KERNELS_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define PIXEL_KERNELS_WASM 1
#endif

namespace {

void copy_keyed_portable(std::uint32_t* dest, const std::uint32_t* source, int count,
                         std::uint32_t key, std::uint32_t mask) {
  // A pixel whose masked bits equal the key is transparent and leaves the destination as it was.
  // The vector versions also use this loop for their tails.
  for (int i = 0; i < count; ++i)
    if ((source[i] & mask) != key) dest[i] = source[i];
}

void fill_portable(std::uint32_t* dest, int count, std::uint32_t value) {
  for (int i = 0; i < count; ++i) dest[i] = value;
}

void expand_bgr_portable(std::uint8_t* dest, const std::uint8_t* source, int count) {
  for (int i = 0; i < count; ++i) {
    std::memcpy(dest + 4 * i, source + 3 * i, 3);
    dest[4 * i + 3] = 0;
  }
}

#if PIXEL_KERNELS_WASM

// The vectoriser leaves the keyed copy's conditional store alone: a select of whole lanes.
void copy_keyed_simd128(std::uint32_t* dest, const std::uint32_t* source, int count,
                        std::uint32_t key, std::uint32_t mask) {
  const v128_t keys = wasm_i32x4_splat(static_cast<int>(key));
  const v128_t masks = wasm_i32x4_splat(static_cast<int>(mask));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const v128_t pixels = wasm_v128_load(source + i);
    const v128_t old = wasm_v128_load(dest + i);
    // Lanes whose masked value equals the key become all ones. Bitselect takes the old destination
    // pixel in those lanes and the source pixel elsewhere.
    const v128_t keyed = wasm_i32x4_eq(wasm_v128_and(pixels, masks), keys);
    wasm_v128_store(dest + i, wasm_v128_bitselect(old, pixels, keyed));
  }
  // The last 0 to 3 pixels go through the portable loop.
  copy_keyed_portable(dest + i, source + i, count - i, key, mask);
}

#endif

#if PIXEL_KERNELS_X86

void copy_keyed_sse2(std::uint32_t* dest, const std::uint32_t* source, int count, std::uint32_t key,
                     std::uint32_t mask) {
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  const __m128i masks = _mm_set1_epi32(static_cast<int>(mask));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // Keyed lanes take the old pixel and the rest take the source, built from and, andnot and or
    // because SSE2 has no blend instruction.
    const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(pixels, masks), keys);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                     _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, pixels)));
  }
  // The last 0 to 3 pixels go through the portable loop.
  copy_keyed_portable(dest + i, source + i, count - i, key, mask);
}

__attribute__((target("avx2"))) void copy_keyed_avx2(std::uint32_t* dest,
                                                     const std::uint32_t* source, int count,
                                                     std::uint32_t key, std::uint32_t mask) {
  const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i masks = _mm256_set1_epi32(static_cast<int>(mask));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
    const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(pixels, masks), keys);
    // blendv takes its second operand, the old pixel, in lanes where the keyed mask is set.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                        _mm256_blendv_epi8(pixels, old, keyed));
  }
  copy_keyed_portable(dest + i, source + i, count - i, key, mask);
}

// Masked stores write only the opaque pixels, so the destination is never read; the tail
// loads under a mask too, which never touches memory past the row.
__attribute__((target("avx512f"))) void copy_keyed_avx512(std::uint32_t* dest,
                                                          const std::uint32_t* source, int count,
                                                          std::uint32_t key, std::uint32_t mask) {
  const __m512i keys = _mm512_set1_epi32(static_cast<int>(key));
  const __m512i masks = _mm512_set1_epi32(static_cast<int>(mask));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i pixels = _mm512_loadu_si512(source + i);
    _mm512_mask_storeu_epi32(
        dest + i, _mm512_cmpneq_epi32_mask(_mm512_and_si512(pixels, masks), keys), pixels);
  }
  // When count is a multiple of 16 there is no tail.
  if (i == count) return;
  // One mask bit is set per remaining pixel, so 5 pixels left give 0x1F. count - i is below 16
  // here, so the shift stays in range.
  const auto inside = static_cast<__mmask16>((1u << (count - i)) - 1);
  const __m512i pixels = _mm512_maskz_loadu_epi32(inside, source + i);
  // The compare is masked too, so lanes past the row are never stored, even though their zeroed
  // loads might differ from the key.
  _mm512_mask_storeu_epi32(
      dest + i, _mm512_mask_cmpneq_epi32_mask(inside, _mm512_and_si512(pixels, masks), keys),
      pixels);
}

void fill_sse2(std::uint32_t* dest, int count, std::uint32_t value) {
  const __m128i values = _mm_set1_epi32(static_cast<int>(value));
  int i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), values);
  // The last 0 to 3 pixels are filled by the portable loop.
  fill_portable(dest + i, count - i, value);
}

__attribute__((target("avx2"))) void fill_avx2(std::uint32_t* dest, int count,
                                               std::uint32_t value) {
  const __m256i values = _mm256_set1_epi32(static_cast<int>(value));
  int i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), values);
  fill_portable(dest + i, count - i, value);
}

// Four pixels per shuffle; a 16-byte load covers them while 3 * i + 16 stays inside the row.
__attribute__((target("ssse3"))) void expand_bgr_ssse3(std::uint8_t* dest,
                                                       const std::uint8_t* source, int count) {
  // Each group of three source bytes goes to four destination bytes. The -1 entries make the
  // shuffle write zero into every fourth byte.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int i = 0;
  // The condition keeps the 16-byte load, which reads 4 bytes past the 12 it uses, inside the
  // source. With count 8, i = 0 passes (16 <= 24) but i = 4 needs 28 > 24, so pixels 4 to 7 go to
  // the portable loop.
  for (; 3 * i + 16 <= 3 * count; i += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4 * i), _mm_shuffle_epi8(bytes, spread));
  }
  expand_bgr_portable(dest + 4 * i, source + 3 * i, count - i);
}

// Eight pixels per shuffle: bytes 0-11 in the low lane, 12-23 in the high one.
__attribute__((target("avx2"))) void expand_bgr_avx2(std::uint8_t* dest, const std::uint8_t* source,
                                                     int count) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int i = 0;
  // The second 16-byte load starts at 3 * i + 12 and so ends at 3 * i + 28, which must stay within
  // the source's 3 * count bytes.
  for (; 3 * i + 28 <= 3 * count; i += 8) {
    // _mm256_loadu2_m128i takes the high half first, so the bytes from offset 12 fill the high
    // lane. The shuffle works within each 128-bit lane, so one repeated table serves both lanes.
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(source + 3 * i + 12),
                                              reinterpret_cast<const __m128i*>(source + 3 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 4 * i),
                        _mm256_shuffle_epi8(bytes, spread));
  }
  // The remaining pixels go through the portable loop.
  expand_bgr_portable(dest + 4 * i, source + 3 * i, count - i);
}

#endif

using CopyKeyedRow = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t,
                              std::uint32_t);
using FillRow = void (*)(std::uint32_t*, int, std::uint32_t);

std::uint32_t* row_at(std::uint8_t* first, int pitch, int y) {
  // Rows are reached by a pitch in bytes, so the pitch need not be a multiple of 4.
  return reinterpret_cast<std::uint32_t*>(first + std::ptrdiff_t(y) * pitch);
}

// One dispatch per rectangle; the row kernel is a direct call.
template <CopyKeyedRow Row>
void copy_keyed_rect(std::uint8_t* dest, int dest_pitch, const std::uint8_t* source,
                     int source_pitch, int width, int height, std::uint32_t key,
                     std::uint32_t mask) {
  for (int y = 0; y < height; ++y)
    Row(row_at(dest, dest_pitch, y), row_at(const_cast<std::uint8_t*>(source), source_pitch, y),
        width, key, mask);
}

template <FillRow Row>
void fill_rect(std::uint8_t* dest, int pitch, int width, int height, std::uint32_t value) {
  for (int y = 0; y < height; ++y) Row(row_at(dest, pitch, y), width, value);
}

struct Kernels {
  // The portable kernels are the starting point, since every build has them.
  decltype(&copy_keyed_rect<copy_keyed_portable>) copy_keyed = copy_keyed_rect<copy_keyed_portable>;
  decltype(&fill_rect<fill_portable>) fill = fill_rect<fill_portable>;
  decltype(&expand_bgr_portable) expand_bgr = expand_bgr_portable;
};

// The kernels of `level` and below; "best" takes all the processor has.
bool kernels_pick(std::string_view level, Kernels& kernels) {
  // The pick begins from the portable set, so even a failed pick leaves usable kernels in
  // `kernels`.
  kernels = Kernels{};
  if (level == "portable") return true;
#if PIXEL_KERNELS_X86
  __builtin_cpu_init();
  const bool best = level == "best";
  // SSE2 is part of x86-64 and is taken without a check.
  kernels = {copy_keyed_rect<copy_keyed_sse2>, fill_rect<fill_sse2>, expand_bgr_portable};
  if (level == "sse2") return true;
  // When the processor stops short of a level, "best" keeps what was picked so far, and any higher
  // named level fails.
  if (!__builtin_cpu_supports("ssse3")) return best;
  kernels.expand_bgr = expand_bgr_ssse3;
  if (level == "ssse3") return true;
  if (!__builtin_cpu_supports("avx2")) return best;
  // AVX2 replaces all three kernels at once, while AVX-512 below replaces only the keyed copy.
  kernels = {copy_keyed_rect<copy_keyed_avx2>, fill_rect<fill_avx2>, expand_bgr_avx2};
  if (level == "avx2") return true;
  if (!__builtin_cpu_supports("avx512f")) return best;
  kernels.copy_keyed = copy_keyed_rect<copy_keyed_avx512>;
  // A level name not matched above returns false here or at an earlier processor check.
  return best || level == "avx512";
#elif PIXEL_KERNELS_WASM
  // On wasm only the keyed copy has a vector version; fill and expand stay portable.
  kernels.copy_keyed = copy_keyed_rect<copy_keyed_simd128>;
  return level == "best" || level == "simd128";
#else
  return level == "best";
#endif
}

Kernels& kernels() {
  // The first call picks the best kernels, and the function-local static is initialised only once.
  static Kernels picked = [] {
    Kernels best;
    kernels_pick("best", best);
    return best;
  }();
  return picked;
}

}  // namespace

void pixel_rect_copy_keyed(std::uint8_t* dest, int dest_pitch, const std::uint8_t* source,
                           int source_pitch, int width, int height, std::uint32_t key,
                           std::uint32_t mask) {
  kernels().copy_keyed(dest, dest_pitch, source, source_pitch, width, height, key, mask);
}

void pixel_rect_fill(std::uint8_t* dest, int pitch, int width, int height, std::uint32_t value) {
  kernels().fill(dest, pitch, width, height, value);
}

void pixel_row_expand_bgr(std::uint8_t* dest, const std::uint8_t* source, int count) {
  kernels().expand_bgr(dest, source, count);
}

bool pixel_kernels_use(const char* level) {
  Kernels wanted;
  // A null level means "best". An unknown or unsupported level leaves the current kernels in
  // place, because only a successful pick is stored.
  if (!kernels_pick(level ? level : "best", wanted)) return false;
  // From here on, every later call uses these kernels.
  kernels() = wanted;
  return true;
}
