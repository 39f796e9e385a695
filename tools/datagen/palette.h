// Colour reduction for the pictures stored with a palette.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// The image in at most `colours` colours (median cut, nearest palette colour per pixel);
// the key colour keeps its exact value and a slot of its own.
Image reduced_colours(const Image& image, int colours);

}  // namespace datagen
