// PNG files of finished pictures: opaque images, and canvases with their transparency.
#pragma once

#include <string>

#include "tools/datagen/image.h"

namespace datagen {

// False when the file cannot be written.
bool write_png(const Image& image, const std::string& path);
// RGBA with straight alpha; what the canvas leaves uncovered stays fully transparent.
bool write_png(const Canvas& canvas, const std::string& path);

}  // namespace datagen
