// Image storage and canvas compositing.
#include "tools/datagen/image.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

// Clamps to 0..1 before scaling, so a value outside that range becomes 0 or 255 instead of
// wrapping; lround rounds to the nearest step, e.g. 0.5 gives 127.5, which rounds to 128.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool near_magenta(Rgb c) { return c.r > 200 && c.g < 70 && c.b > 200; }

Image::Image(int w, int h, Rgb fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

// Because t is clamped, any t past either end returns that endpoint. Alpha is blended along with
// the colour.
Paint mix(Paint from, Paint to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Paint scaled(Paint p, float factor) { return {p.r * factor, p.g * factor, p.b * factor, p.a}; }

Paint with_alpha(Paint p, float a) { return {p.r, p.g, p.b, a}; }

Canvas::Canvas(int w, int h, float scale, float left, float top)
    : width_(w),
      height_(h),
      scale_(scale),
      left_(left),
      top_(top),
      px_(static_cast<std::size_t>(w) * h, {0, 0, 0, 0}) {}

// Source-over on premultiplied storage: colour becomes paint times a plus old colour times (1 -
// a), and alpha becomes a + old alpha times (1 - a). For example, white at coverage 0.5 over an
// empty pixel stores {0.5, 0.5, 0.5, 0.5}, which get() reads back as white at alpha 0.5. Pixels
// off the canvas are dropped, so shapes may overhang its edges.
void Canvas::blend(int x, int y, Paint p, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = std::clamp(p.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  auto& d = px_[static_cast<std::size_t>(y) * width_ + x];
  float keep = 1 - a;
  d = {std::clamp(p.r, 0.0f, 1.0f) * a + d[0] * keep, std::clamp(p.g, 0.0f, 1.0f) * a + d[1] * keep,
       std::clamp(p.b, 0.0f, 1.0f) * a + d[2] * keep, a + d[3] * keep};
}

// Divides the premultiplied colour by alpha to give straight alpha. An empty pixel returns
// transparent black, which avoids dividing by zero. There is no bounds check, so callers pass
// in-range coordinates.
Paint Canvas::get(int x, int y) const {
  const auto& d = px_[static_cast<std::size_t>(y) * width_ + x];
  if (d[3] <= 0) return {0, 0, 0, 0};
  return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

// The premultiplied channels are already the colour composited over black, so they are converted
// without dividing by alpha.
Image Canvas::opaque() const {
  Image out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const auto& d = px_[static_cast<std::size_t>(y) * width_ + x];
      out.at(x, y) = {to_byte(d[0]), to_byte(d[1]), to_byte(d[2])};
    }
  return out;
}

// The colour is taken with straight alpha, so a pixel at alpha 0.5 keeps its full colour rather
// than a darkened one.
Image Canvas::keyed() const {
  Image out(width_, height_, kMagenta);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Paint p = get(x, y);
      if (p.a >= 0.5f) out.at(x, y) = {to_byte(p.r), to_byte(p.g), to_byte(p.b)};
    }
  return out;
}

}  // namespace datagen
