// PNG output through libpng's simplified interface.
#include "platform/png/png_write.h"

#include <png.h>

#include <cstddef>
#include <vector>

bool png_available() { return true; }

bool png_write(const char* path, const std::uint32_t* pixels, int width, int height) {
  // Null arguments and empty sizes fail before any memory is allocated.
  if (!path || !pixels || width < 1 || height < 1) return false;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    // Each 0x00RRGGBB pixel becomes red, green and blue bytes in that order, as PNG_FORMAT_RGB
    // expects; the top byte is dropped.
    rgb[i * 3 + 0] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Rows are tightly packed at width * 3 bytes with no colour map; libpng returns nonzero on
  // success.
  return png_image_write_to_file(&image, path, 0, rgb.data(), width * 3, nullptr) != 0;
}
