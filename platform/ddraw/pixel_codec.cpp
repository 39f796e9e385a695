// Colour and pixel conversions by channel masks.
#include "platform/ddraw/pixel_codec_private.h"

#include <bit>

namespace {
// Keeps as many top bits of the 8-bit channel as the mask has and moves them to the mask's lowest
// bit. For mask 0xF800, 0xFF becomes 0x1F shifted left 11, which is 0xF800.
std::uint32_t channel_to_pixel(std::uint32_t mask, std::uint32_t value8) {
  if (mask == 0) return 0;
  int bits = std::popcount(mask);
  return ((value8 >> (8 - bits)) << std::countr_zero(mask)) & mask;
}

std::uint32_t channel_from_pixel(std::uint32_t mask, std::uint32_t pixel) {
  if (mask == 0) return 0;
  int bits = std::popcount(mask);
  // Does the reverse: the channel's bits go to the top of the byte and the low bits stay zero. So
  // 0xF800 under mask 0xF800 reads back as 0xF8, not 0xFF.
  return ((pixel & mask) >> std::countr_zero(mask)) << (8 - bits);
}
}  // namespace

int pixel_bytes(const PixelFormat& format) {
  switch (format.bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

std::uint32_t pixel_colour_bits(const PixelFormat& format) {
  if (format.bits == 8) return 0xFF;
  return format.red_mask | format.green_mask | format.blue_mask;
}

std::uint32_t pixel_from_colour(const PixelFormat& format, std::uint32_t colour) {
  if (format.bits == 8) return colour & 0xFF;
  // Red comes from the colour's low byte and blue from its third byte, wherever the masks place
  // them in the pixel.
  return channel_to_pixel(format.red_mask, colour & 0xFF) |
         channel_to_pixel(format.green_mask, (colour >> 8) & 0xFF) |
         channel_to_pixel(format.blue_mask, (colour >> 16) & 0xFF);
}

std::uint32_t pixel_to_colour(const PixelFormat& format, std::uint32_t pixel) {
  if (format.bits == 8) return pixel & 0xFF;
  return channel_from_pixel(format.red_mask, pixel) |
         (channel_from_pixel(format.green_mask, pixel) << 8) |
         (channel_from_pixel(format.blue_mask, pixel) << 16);
}

std::uint32_t pixel_read(const PixelBuffer& buffer, int x, int y) {
  int bytes = pixel_bytes(buffer.format);
  const std::uint8_t* at =
      buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch + x * bytes;
  std::uint32_t pixel = 0;
  // Bytes are assembled least significant first, which also covers 3-byte pixels. For an unknown
  // depth nothing is read and 0 comes back.
  for (int i = 0; i < bytes; ++i) pixel |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return pixel;
}

void pixel_write(const PixelBuffer& buffer, int x, int y, std::uint32_t pixel) {
  int bytes = pixel_bytes(buffer.format);
  std::uint8_t* at = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch + x * bytes;
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
}
