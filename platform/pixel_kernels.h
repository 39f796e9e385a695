// Kernels over 32-bit pixels for the hot paths (keyed blits, fills, picture decoding),
// vectorised with the widest instruction set the processor offers, chosen at run time.
#pragma once
#include <cstdint>

// Rectangles of 32-bit pixels, `width` pixels by `height` rows, each row `pitch` bytes after
// the one above. Copies every source pixel whose colour bits (pixel & mask) differ from
// `key` (already masked); the destination keeps the others. The rectangles must not overlap.
void pixel_rect_copy_keyed(std::uint8_t* dest, int dest_pitch, const std::uint8_t* source,
                           int source_pitch, int width, int height, std::uint32_t key,
                           std::uint32_t mask);
// Sets every pixel of the rectangle to `value`.
void pixel_rect_fill(std::uint8_t* dest, int pitch, int width, int height, std::uint32_t value);
// Expands count pixels of 3 bytes (blue, green, red) to 4 (blue, green, red, 0). Reads
// exactly 3 * count bytes and writes 4 * count; neither row needs any alignment.
void pixel_row_expand_bgr(std::uint8_t* dest, const std::uint8_t* source, int count);

// Tests: restricts the kernels to one instruction set ("portable", "sse2", "ssse3", "avx2",
// "avx512"; "simd128" in WebAssembly) or, with null, the best one again. False when the
// processor lacks it.
bool pixel_kernels_use(const char* level);
