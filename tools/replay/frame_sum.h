// Checksums of presented frames, to compare the pictures of two runs without image files.
#pragma once
#include <cstdint>

// A 64-bit FNV-1a style sum over the colour bits (0xRRGGBB) of `width` × `height` pixels:
// equal pictures, equal sums.
std::uint64_t frame_sum(const std::uint32_t* pixels, int width, int height);
