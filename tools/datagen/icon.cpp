// The icon paints the figure's own art at the icon's scale, so every size is drawn sharp
// rather than resampled from the 60 x 112 picture.
#include "tools/datagen/icon.h"

#include <algorithm>

#include "tools/datagen/figure.h"
#include "tools/datagen/shape.h"

namespace datagen {

namespace {

// What the rising figure covers in its art units, inked rims included.
constexpr Box kFigure{0.5f, 10.0f, 59.5f, 110.5f};
constexpr float kMargin = 0.03f;  // of the side on each edge

}  // namespace

Canvas icon(int size) {
  float extent = std::max(kFigure.x1 - kFigure.x0, kFigure.y1 - kFigure.y0);
  float scale = size * (1 - 2 * kMargin) / extent;
  float left = size / 2.0f - (kFigure.x0 + kFigure.x1) / 2 * scale;
  float top = size / 2.0f - (kFigure.y0 + kFigure.y1) / 2 * scale;
  Canvas canvas(size, size, scale, left, top);
  figure_paint_rising(canvas);
  return canvas;
}

}  // namespace datagen
