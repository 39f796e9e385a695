// The name the desktop backends give an F12 picture in the working directory.
#pragma once
#include <string>

// The first of zuvo-001.png, zuvo-002.png, ... that does not exist yet; empty when all
// 999 do.
std::string screenshot_name_free();
