// A view of pixel memory in one of the display's formats: what surfaces hold, what GDI and
// the blender draw into, and what the backend is shown.
#pragma once
#include <cstdint>

struct PixelFormat {
  int bits = 32;                      // 8, 16, 24 or 32
  std::uint32_t red_mask = 0xFF0000;  // 0 for 8-bit (palette indices)
  std::uint32_t green_mask = 0x00FF00;
  std::uint32_t blue_mask = 0x0000FF;
};

struct PixelBuffer {
  std::uint8_t* pixels = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
  PixelFormat format;
};
