// Windows bitmap encoder for the game's pictures: every variant writes bottom-up rows with
// a 40-byte information header.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datagen/image.h"

namespace datagen {

enum class BmpFormat {
  Rgb16,  // 5-5-5 words
  Rgb24,
  Rgb32,  // blue, green, red, 0
  Pal4,   // up to 16 colours
  Pal8,   // up to 256 colours
  Rle8,   // up to 256 colours, run-length coded
};

// Palette formats need the image to hold few enough colours already (see palette.h).
// Returns an empty vector when it does not.
std::vector<std::uint8_t> encode_bmp(const Image& image, BmpFormat format);

}  // namespace datagen
