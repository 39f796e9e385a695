// The icons: the rising figure, smiling, centred on a transparent square (desktop, page) or
// inside the safe circle of an opaque one (a phone's maskable icon).
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// size x size pixels; the figure as tall as the square allows, with a thin margin.
Canvas icon(int size);
// size x size pixels on the page's dark ground; the figure within the central circle of
// 80 % of the side, the part every launcher's mask keeps.
Canvas icon_maskable(int size);

}  // namespace datagen
