// A small pixel buffer of a chosen format filled with one pixel value, for tests that draw
// into memory and compare pixels.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/ddraw/pixel_codec_private.h"
#include "platform/ddraw/pixels_private.h"

struct PixelCanvas {
  PixelCanvas(int width, int height, std::uint32_t fill, PixelFormat format = PixelFormat{})
      : memory(static_cast<std::size_t>(width) * height * 4 + 4), fill(fill) {
    buffer = PixelBuffer{memory.data(), width, height, width * pixel_bytes(format), format};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, fill);
  }

  std::uint32_t at(int x, int y) const { return pixel_read(buffer, x, y); }
  void set(int x, int y, std::uint32_t pixel) { pixel_write(buffer, x, y, pixel); }
  // The pixel as 0x00BBGGRR.
  std::uint32_t colour(int x, int y) const { return pixel_to_colour(buffer.format, at(x, y)); }

  // Every (x, y) whose pixel is no longer the fill.
  std::set<std::pair<int, int>> changed() const {
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < buffer.height; ++y)
      for (int x = 0; x < buffer.width; ++x)
        if (at(x, y) != fill) points.insert({x, y});
    return points;
  }

  std::vector<std::uint8_t> memory;
  std::uint32_t fill;
  PixelBuffer buffer;
};

inline constexpr PixelFormat format_bgrx32{32, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr PixelFormat format_rgbx32{32, 0x0000FF, 0x00FF00, 0xFF0000};
inline constexpr PixelFormat format_bgr24{24, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr PixelFormat format_565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr PixelFormat format_555{16, 0x7C00, 0x03E0, 0x001F};
inline constexpr PixelFormat format_palette8{8, 0, 0, 0};
