// PNG files of frames: the one writer behind F12, the replay tool's frame dumps and the
// tests' pictures.
#pragma once
#include <cstdint>

// False in a build without PNG support, where png_write always fails.
bool png_available();

// Writes 0x00RRGGBB pixels (`width` per row, top row first) to `path` as an RGB PNG; false
// on failure.
bool png_write(const char* path, const std::uint32_t* pixels, int width, int height);
