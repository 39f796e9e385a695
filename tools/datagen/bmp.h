// Windows bitmap encoder for the game's pictures: every variant writes bottom-up rows with
// a 40-byte information header.
#pragma once

#include <cstdint>
#include <vector>

#include "game/assets.h"
#include "tools/datagen/image.h"

namespace datagen {

using BmpFormat = PictureFormat;

// Palette formats need the image to hold few enough colours already (see palette.h).
// Returns an empty vector when it does not.
std::vector<std::uint8_t> encode_bmp(const Image& image, BmpFormat format);

}  // namespace datagen
