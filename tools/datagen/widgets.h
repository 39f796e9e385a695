// Menu parts: the button face, the hover marker and the pointer's hit shape.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// 220 x 60 carved plate; captions are drawn centred on it in black, or yellow on hover.
Image button_face();

// 36 x 40 flame, shown 60 pixels left of the button's right edge and 10 below its top.
Image hover_marker();

// 3 x 3 opaque pixels, only ever used for hit tests.
Image pointer_shape();

}  // namespace datagen
