// F12: the last presented frame as a PNG in the working directory, beside the records.
#include <cstdio>
#include <string>

#include "platform/png/png_write.h"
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
  png_write(name.c_str(), frame_.data(), frame_width_, frame_height_);
}
