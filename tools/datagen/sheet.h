// A PNG contact sheet of the pictures, each labelled with its file name, size and variant.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/pictures.h"

namespace datagen {

// False when the PNG cannot be written.
bool write_contact_sheet(const std::vector<Picture>& pictures, const std::string& path);

}  // namespace datagen
