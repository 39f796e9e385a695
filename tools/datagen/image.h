// Pictures in memory: finished 8-bit RGB images and the floating-point canvas art is painted on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datagen {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The game's transparent key colour.
inline constexpr Rgb kMagenta{255, 0, 255};

// Magenta-like colours: they would read as holes, and the nearest ones become the key on
// a 16-bit screen. Art never uses them.
bool near_magenta(Rgb c);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // top row first

  Image() = default;
  Image(int w, int h, Rgb fill = {});
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A colour with straight alpha; channels 0..1.
struct Paint {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Paint rgb(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
Paint mix(Paint from, Paint to, float t);
Paint scaled(Paint p, float factor);  // brightness, alpha kept
Paint with_alpha(Paint p, float a);

// Premultiplied RGBA canvas, transparent at start; painting composites source-over.
// Shapes are painted in art units: an art point (x, y) lands on the pixel position
// (x * scale + left, y * scale + top), so the same art can be painted at any size.
class Canvas {
 public:
  Canvas(int w, int h, float scale = 1, float left = 0, float top = 0);
  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return scale_; }
  float pixel_x(float art_x) const { return art_x * scale_ + left_; }
  float pixel_y(float art_y) const { return art_y * scale_ + top_; }
  float art_x(float pixel_x) const { return (pixel_x - left_) / scale_; }
  float art_y(float pixel_y) const { return (pixel_y - top_) / scale_; }
  void blend(int x, int y, Paint p, float coverage);
  Paint get(int x, int y) const;  // straight alpha
  // Composited over black, for pictures with no transparency.
  Image opaque() const;
  // Half-covered pixels and more keep their own colour, the rest becomes the key colour;
  // art draws dark outlines so the hard edge reads as drawn, not as a fringe.
  Image keyed() const;

 private:
  int width_, height_;
  float scale_, left_, top_;
  std::vector<std::array<float, 4>> px_;
};

}  // namespace datagen
