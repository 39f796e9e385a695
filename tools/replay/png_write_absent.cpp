// PNG output in a build without libpng (the web build): none.
#include "tools/replay/png_write.h"

bool png_available() { return false; }

bool png_write(const std::string&, const std::uint32_t*, int, int) { return false; }
