// The desktop icon: the rising figure, smiling, centred on a transparent square.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// size x size pixels; the figure as tall as the square allows, with a thin margin.
Canvas icon(int size);

}  // namespace datagen
