// The ten looks of the floor slab, 100 x 20, from plain stone up to diamond.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// Look 1 ("fllor1.bmp") to 10 ("floor10.bmp").
Image floor_look(int look);

}  // namespace datagen
