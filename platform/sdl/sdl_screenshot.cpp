// F12: the last presented frame as a PNG in the working directory, beside the records.
#include <string>

#include "platform/png/png_write.h"
#include "platform/desktop/screenshot_name.h"
#include "platform/sdl/sdl_backend.h"

void SdlBackend::screenshot_save() const {
  if (frame_.empty()) return;
  const std::string name = screenshot_name_free();
  if (name.empty()) return;
  png_write(name.c_str(), frame_.data(), frame_width_, frame_height_);
}
