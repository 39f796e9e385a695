// The first free F12 picture name in the working directory.
#include "platform/desktop/screenshot_name.h"

#include <cstdio>

std::string screenshot_name_free() {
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
