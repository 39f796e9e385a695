// The game's pictures by sprite number, drawn, with the file name and BMP variant of each.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/bmp.h"
#include "tools/datagen/image.h"

namespace datagen {

struct Picture {
  int sprite;
  std::string file;
  BmpFormat format;
  Image image;  // exactly what the file holds (palette pictures already reduced)
};

std::vector<Picture> all_pictures();

const char* format_name(BmpFormat format);

}  // namespace datagen
