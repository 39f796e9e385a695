// PNG output in a build without libpng (the web build): none.
#include "platform/png/png_write.h"

bool png_available() { return false; }

bool png_write(const char*, const std::uint32_t*, int, int) { return false; }
