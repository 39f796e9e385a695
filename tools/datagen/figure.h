// The player's figure: a small round creature with a flame tuft, 60 x 112 pixels with its
// soles about 106 pixels below its top, and the footprint used for landing.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

enum class Pose { FallingLeft, FallingRight, RisingLeft, RisingRight, Diving };

Image figure(Pose pose);

// The rising, right-facing figure painted onto a canvas of any scale, with its soft edges
// kept (the pictures above are keyed to hard ones): the art of the desktop icons.
void figure_paint_rising(Canvas& canvas);

// 60 x 8, opaque under the soles; placed 106 pixels below the figure's top.
Image landing_shape();

}  // namespace datagen
