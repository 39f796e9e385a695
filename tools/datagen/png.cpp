// PNG output through libpng's simplified interface, which writes no time stamp, so the
// same picture always gives the same bytes.
#include "tools/datagen/png.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace datagen {

namespace {

// The simplified interface needs a zeroed png_image with its version set. A row stride of 0 means
// the rows are packed back to back, and no colour map is passed.
bool write_rows(const std::string& path, int width, int height, png_uint_32 format,
                const void* rows) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return png_image_write_to_file(&image, path.c_str(), 0, rows, 0, nullptr) != 0;
}

// There is no clamp, so the input must already lie in 0..1.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); }

}  // namespace

bool write_png(const Image& image, const std::string& path) {
  // Because Rgb packs to three bytes, the pixel vector serves directly as the row buffer.
  static_assert(sizeof(Rgb) == 3, "rows are written straight from the pixels");
  return write_rows(path, image.width, image.height, PNG_FORMAT_RGB, image.pixels.data());
}

// Reads through get(), which returns straight alpha, because PNG does not store premultiplied
// colour.
bool write_png(const Canvas& canvas, const std::string& path) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height() * 4);
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      Paint p = canvas.get(x, y);
      for (float channel : {p.r, p.g, p.b, p.a}) rgba.push_back(to_byte(channel));
    }
  return write_rows(path, canvas.width(), canvas.height(), PNG_FORMAT_RGBA, rgba.data());
}

}  // namespace datagen
