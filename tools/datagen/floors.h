// The ten looks of the floor slab, 100 x 20, from plain stone up to diamond.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// Look 1 to 10.
Image floor_look(int look);

}  // namespace datagen
