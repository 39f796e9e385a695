// Colours to pixels and back in any PixelFormat, and single-pixel access: the slow, general
// path that GDI and the blender fall back on for formats without a fast path.
#pragma once
#include <cstdint>

#include "platform/ddraw/pixels_private.h"

// Bytes per pixel of the format (1 to 4), 0 for a depth the platform does not know.
int pixel_bytes(const PixelFormat& format);
// The bits of a pixel that carry colour (all 8 for palette indices).
std::uint32_t pixel_colour_bits(const PixelFormat& format);
// A 0x00BBGGRR colour as a pixel; each channel keeps its top bits. On 8 bits the colour's
// low byte is taken as the palette index.
std::uint32_t pixel_from_colour(const PixelFormat& format, std::uint32_t colour);
// A pixel as 0x00BBGGRR, each channel's bits moved to the top of its byte; on 8 bits the
// index comes back in the low byte.
std::uint32_t pixel_to_colour(const PixelFormat& format, std::uint32_t pixel);

// The pixel at (x, y), which the caller has clipped to the buffer.
std::uint32_t pixel_read(const PixelBuffer& buffer, int x, int y);
void pixel_write(const PixelBuffer& buffer, int x, int y, std::uint32_t pixel);
