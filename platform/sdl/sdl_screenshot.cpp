// F12: the last presented frame as a PNG in the working directory, beside the records.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {
// The first of zuvo-001.png, zuvo-002.png, ... that does not exist yet.
std::string free_name() {
  for (int n = 1; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "zuvo-%03d.png", n);
    if (std::FILE* existing = std::fopen(name, "rb")) {
      std::fclose(existing);
      continue;
    }
    return name;
  }
  return {};
}
}  // namespace

void SdlBackend::screenshot_save() const {
  if (frame_.empty()) return;
  const std::string name = free_name();
  if (name.empty()) return;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame_width_);
  image.height = static_cast<png_uint_32>(frame_height_);
  image.format = PNG_FORMAT_BGRA;  // 0x00RRGGBB words are B, G, R, 0 bytes in memory
  std::vector<std::uint32_t> opaque(frame_);
  for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
  png_image_write_to_file(&image, name.c_str(), 0, opaque.data(), 0, nullptr);
}
