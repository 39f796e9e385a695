// Frame dumps as PNG files.
#pragma once
#include <cstdint>
#include <string>

// False in a build without PNG support, where png_write always fails.
bool png_available();

// Writes 0x00RRGGBB pixels (`width` per row, top row first) as an RGB PNG; false on failure.
bool png_write(const std::string& path, const std::uint32_t* pixels, int width, int height);
