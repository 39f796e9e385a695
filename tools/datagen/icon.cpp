// The icon paints the figure's own art at the icon's scale, so every size is drawn sharp
// rather than resampled from the 60 x 112 picture.
#include "tools/datagen/icon.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/figure.h"
#include "tools/datagen/shape.h"

namespace datagen {

namespace {

// What the rising figure covers in its art units, inked rims included.
constexpr Box kFigure{0.5f, 10.0f, 59.5f, 110.5f};
constexpr float kMargin = 0.03f;            // of the side on each edge
constexpr float kSafeDiameter = 0.8f;       // of the side: what a maskable icon's mask keeps
constexpr Paint kGround = rgb(16, 16, 20);  // the page's background

// The figure centred on a size x size canvas, art scaled by `scale`.
Canvas figure_centred(int size, float scale) {
  float left = size / 2.0f - (kFigure.x0 + kFigure.x1) / 2 * scale;
  float top = size / 2.0f - (kFigure.y0 + kFigure.y1) / 2 * scale;
  return Canvas(size, size, scale, left, top);
}

}  // namespace

Canvas icon(int size) {
  float extent = std::max(kFigure.x1 - kFigure.x0, kFigure.y1 - kFigure.y0);
  Canvas canvas = figure_centred(size, size * (1 - 2 * kMargin) / extent);
  figure_paint_rising(canvas);
  return canvas;
}

Canvas icon_maskable(int size) {
  float diagonal = std::hypot(kFigure.x1 - kFigure.x0, kFigure.y1 - kFigure.y0);
  Canvas canvas = figure_centred(size, size * kSafeDiameter / diagonal);
  fill(canvas, rect(canvas.art_x(0), canvas.art_y(0), canvas.art_x(size), canvas.art_y(size)),
       kGround);
  figure_paint_rising(canvas);
  return canvas;
}

}  // namespace datagen
