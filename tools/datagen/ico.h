// Windows icon files (.ico) holding finished PNG pictures, one per size, as Windows has read
// them since Vista.
#pragma once

#include <string>
#include <vector>

namespace datagen {

// Writes `path` with the square PNG files `pngs` as its images, in that order. False when a
// PNG cannot be read, is not a square of 1 to 256 pixels, or the file cannot be written.
bool write_ico(const std::vector<std::string>& pngs, const std::string& path);

}  // namespace datagen
