// The BMP decoder: header checks, palette and run-length decoding, conversion to screen pixels.
#include "display/bmp_decode.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_kernels.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// This caps width and height, so row sizes and offsets such as width × 32 bits stay far inside int
// and size_t.
constexpr int size_limit = 32767;
// 34 bytes reach through the 4-byte compression field at offset 30, the last header field read.
constexpr std::size_t header_size = 34;  // through the compression field

std::uint32_t read_u32(Bytes file, std::size_t at) {
  // Little-endian. The top byte is widened to 32 bits before the shift by 24, so a byte of 0x80 or
  // more never shifts into an int's sign bit.
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t{file[at + 3]} << 24;
}

std::uint16_t read_u16(Bytes file, std::size_t at) {
  return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

bool bits_known(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The target pixel formats; 24 and 32 bits take blue, green, red whatever the screen's masks.
enum class Format { index8, rgb555, rgb565, bgr24, bgrx32 };

Format format_of(const BmpTarget& target) {
  switch (target.depth) {
    case 8: return Format::index8;
    // Layout 2 is the screen's 5-5-5 code; any other 16-bit layout is taken as 5-6-5.
    case 16: return target.layout == 2 ? Format::rgb555 : Format::rgb565;
    case 24: return Format::bgr24;
    default: return Format::bgrx32;
  }
}

int format_bytes(Format format) {
  switch (format) {
    case Format::index8: return 1;
    case Format::rgb555:
    case Format::rgb565: return 2;
    case Format::bgr24: return 3;
    default: return 4;
  }
}

template <Format F>
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Channels are truncated to 5 or 6 bits. For example, r = 255, g = 128, b = 0 packs for 5-6-5 as
  // 31<<11 | 32<<5 = 0xFC00.
  if constexpr (F == Format::rgb555) return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  if constexpr (F == Format::rgb565) return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
  // The 24- and 32-bit formats put blue in the low byte, then green, then red.
  return b | g << 8 | r << 16;
}

template <Format F>
void put(std::uint8_t* row, int x, std::uint32_t value) {
  if constexpr (F == Format::index8) {
    row[x] = static_cast<std::uint8_t>(value);
  } else if constexpr (F == Format::bgr24) {
    row[3 * x] = static_cast<std::uint8_t>(value);
    row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
    row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
  } else if constexpr (F == Format::bgrx32) {
    // The 32-bit value is copied in the host's byte order.
    std::memcpy(row + 4 * x, &value, 4);
  } else {
    const auto word = static_cast<std::uint16_t>(value);
    std::memcpy(row + 2 * x, &word, 2);
  }
}

// Colour-table entries already in the target format; indices from `entries` on are refused.
struct Palette {
  std::uint32_t value[256];
  int entries;
};

template <Format F>
Palette palette_build(Bytes file, const BmpPicture& picture) {
  Palette palette{};
  if constexpr (F == Format::index8) {
    // An 8-bit target keeps the index itself, so the identity table makes row_from_indices write
    // the index unchanged.
    for (int i = 0; i < 256; ++i) palette.value[i] = static_cast<std::uint32_t>(i);
    palette.entries = 256;  // indices pass through; the table is never read
  } else if (picture.bits == 1) {
    palette.value[0] = pack<F>(0, 0, 0);
    palette.value[1] = pack<F>(255, 255, 255);
    palette.entries = 2;
  } else {
    // table_entries was limited by bmp_picture_read to entries lying before the pixel data and
    // inside the file, so these reads stay in bounds.
    for (int i = 0; i < picture.table_entries; ++i) {
      const std::uint8_t* entry = &file[picture.table_offset + 4 * std::size_t(i)];
      palette.value[i] = pack<F>(entry[2], entry[1], entry[0]);
    }
    palette.entries = picture.table_entries;
  }
  return palette;
}

template <Format F, int Bits>
bool row_from_indices(const std::uint8_t* src, std::uint8_t* dst, int width,
                      const Palette& palette) {
  constexpr int per_byte = 8 / Bits;
  constexpr unsigned mask = (1u << Bits) - 1;
  for (int x = 0; x < width; ++x) {
    // At 4 bits, x = 0 takes shift 4 (the high nibble) and x = 1 takes shift 0. At 1 bit, x = 0
    // takes bit 7.
    const int shift = 8 - Bits * (x % per_byte + 1);  // leftmost pixel in the high bits
    const unsigned index = src[x / per_byte] >> shift & mask;
    // An index beyond the entries the file holds refuses the whole picture.
    if (index >= unsigned(palette.entries)) return false;
    put<F>(dst, x, palette.value[index]);
  }
  return true;
}

template <Format F>
void row_from_16(const std::uint8_t* src, std::uint8_t* dst, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t word = src[2 * x] | src[2 * x + 1] << 8;
    if constexpr (F == Format::rgb555) {
      put<F>(dst, x, word);
    } else {
      // The 5-5-5 source is widened to 8-bit channels and repacked. For example, 0x7FFF gives 248,
      // 248, 248, which becomes 0xFFDF in 5-6-5 (green 62, its low bit 0).
      put<F>(dst, x, pack<F>((word >> 10 & 31) << 3, (word >> 5 & 31) << 3, (word & 31) << 3));
    }
  }
}

template <Format F>
void row_from_24(const std::uint8_t* src, std::uint8_t* dst, int width) {
  if constexpr (F == Format::bgrx32) {
    pixel_row_expand_bgr(dst, src, width);
  } else {
    for (int x = 0; x < width; ++x)
      put<F>(dst, x, pack<F>(src[3 * x + 2], src[3 * x + 1], src[3 * x]));
  }
}

template <Format F>
void row_from_32(const std::uint8_t* src, std::uint8_t* dst, int width) {
  for (int x = 0; x < width; ++x)
    put<F>(dst, x, pack<F>(src[4 * x + 2], src[4 * x + 1], src[4 * x]));
}

template <Format F>
bool row_convert(const std::uint8_t* src, std::uint8_t* dst, int width, int bits,
                 const Palette& palette) {
  switch (bits) {
    case 1: return row_from_indices<F, 1>(src, dst, width, palette);
    case 4: return row_from_indices<F, 4>(src, dst, width, palette);
    case 8: return row_from_indices<F, 8>(src, dst, width, palette);
    case 16: row_from_16<F>(src, dst, width); return true;
    case 24: row_from_24<F>(src, dst, width); return true;
    default: row_from_32<F>(src, dst, width); return true;
  }
}

// Row i of the file is row height - 1 - i of the target.
std::uint8_t* target_row(const BmpTarget& target, int height, int file_row) {
  // BMP rows are stored bottom-up.
  return target.pixels + std::ptrdiff_t(height - 1 - file_row) * target.pitch;
}

template <Format F>
bool decode_rows(Bytes file, const BmpPicture& picture, const BmpTarget& target,
                 const Palette& palette) {
  for (int i = 0; i < picture.height; ++i) {
    // bmp_picture_read checked that the last row's used bytes end inside the file, so every row
    // read here is in bounds.
    const std::uint8_t* src = &file[picture.pixel_offset + std::size_t(i) * picture.stride];
    if (!row_convert<F>(src, target_row(target, picture.height, i), picture.width, picture.bits,
                        palette))
      return false;
  }
  return true;
}

// Run-length data: pairs (count > 0, index) repeat an index; escapes 0,0 end the line,
// 0,1 the picture, 0,2,dx,dy move, 0,n (n >= 3) copy n indices padded to an even length.
// Anything that would leave the picture or the data refuses the whole picture.
template <Format F>
bool decode_rle8(Bytes file, const BmpPicture& picture, const BmpTarget& target,
                 const Palette& palette) {
  // The target is cleared first, because runs and moves may skip pixels that are never written.
  const int bytes = format_bytes(F);
  for (int i = 0; i < picture.height; ++i)
    std::memset(target_row(target, picture.height, i), 0, std::size_t(picture.width) * bytes);
  const int width = picture.width;
  const int height = picture.height;
  int x = 0;
  int y = 0;
  std::size_t at = picture.pixel_offset;
  // Checks that `count` pixels still fit in the current row and that the row exists. y == height
  // refuses, and so does x == width for any positive count.
  auto fits = [&](int count) { return y < height && count <= width - x; };
  auto write = [&](unsigned index) {
    if (index >= unsigned(palette.entries)) return false;
    put<F>(target_row(target, height, y), x++, palette.value[index]);
    return true;
  };
  // Each record needs its two bytes, so a trailing odd byte ends the loop and the picture is
  // refused.
  while (file.size() - at >= 2) {
    const int count = file[at];
    const int code = file[at + 1];
    at += 2;
    if (count > 0) {
      if (!fits(count)) return false;
      for (int n = 0; n < count; ++n)
        if (!write(unsigned(code))) return false;
    } else if (code == 0) {
      x = 0;
      // y may reach height after the last line's end-of-line escape. Only a further end-of-line
      // refuses, and writes at y == height are refused by fits.
      if (++y > height) return false;
    } else if (code == 1) {
      return true;
    } else if (code == 2) {
      if (file.size() - at < 2) return false;
      x += file[at];
      y += file[at + 1];
      at += 2;
      // Landing exactly on width or height is allowed, but the next write there fails fits.
      if (x > width || y > height) return false;
    } else {
      if (file.size() - at < std::size_t(code) || !fits(code)) return false;
      for (int n = 0; n < code; ++n)
        if (!write(file[at + n])) return false;
      // An odd copy count skips one padding byte. The min keeps `at` within the data, so
      // file.size() - at never wraps around.
      at += std::size_t(code) + (code & 1);
      at = std::min(at, file.size());
    }
  }
  return false;  // the data ended before its end-of-picture escape
}

template <Format F>
bool decode_as(Bytes file, const BmpPicture& picture, const BmpTarget& target) {
  const Palette palette = palette_build<F>(file, picture);
  return picture.rle8 ? decode_rle8<F>(file, picture, target, palette)
                      : decode_rows<F>(file, picture, target, palette);
}

}  // namespace

bool bmp_picture_read(std::span<const std::uint8_t> file, BmpPicture& out) {
  if (file.size() < header_size || file[0] != 'B' || file[1] != 'M') return false;
  BmpPicture picture;
  const std::uint64_t pixel_offset = read_u32(file, 10);
  // The colour table follows the info header, whose size is the first field after the 14-byte file
  // header.
  const std::uint64_t table_offset = 14 + std::uint64_t{read_u32(file, 14)};
  const auto width = static_cast<std::int32_t>(read_u32(file, 18));
  const auto height = static_cast<std::int32_t>(read_u32(file, 22));
  const int bits = read_u16(file, 28);
  const std::uint32_t compression = read_u32(file, 30);
  // Width and height are read as signed, so a negative (top-down) height is refused here.
  if (width < 1 || width > size_limit || height < 1 || height > size_limit) return false;
  if (!bits_known(bits) || (bits == 4 && compression == 2)) return false;
  picture.width = width;
  picture.height = height;
  picture.bits = bits;
  picture.rle8 = bits == 8 && compression == 1;
  picture.pixel_offset = pixel_offset;
  // Rows are padded to 4 bytes. For example, width 3 at 24 bits: (72 + 31) / 32 × 4 = 12.
  picture.stride = (std::size_t(width) * bits + 31) / 32 * 4;
  if (pixel_offset > file.size()) return false;
  if (!picture.rle8) {
    const std::uint64_t row_bytes = (std::uint64_t(width) * bits + 7) / 8;
    // Only the last row's used bytes must lie in the file, not its padding. The 64-bit sums cannot
    // overflow for these limits.
    if (pixel_offset + picture.stride * (height - 1) + row_bytes > file.size()) return false;
  }
  if (bits == 4 || bits == 8) {
    if (table_offset > file.size()) return false;
    const std::uint64_t table_end = std::min<std::uint64_t>(pixel_offset, file.size());
    // This counts the 4-byte entries between the table and the pixel data, capped at 2^bits. For
    // example, a table at 54 with pixels at 1078 gives 256.
    const std::uint64_t held = table_end > table_offset ? (table_end - table_offset) / 4 : 0;
    picture.table_offset = table_offset;
    picture.table_entries = static_cast<int>(std::min<std::uint64_t>(held, 1u << bits));
  }
  out = picture;
  return true;
}

bool bmp_depth_supported(const BmpPicture& picture, int depth) {
  // An 8-bit screen takes only 8-bit pictures, as raw indices. Other depths take every bit count.
  if (depth == 8) return picture.bits == 8;
  return depth == 16 || depth == 24 || depth == 32;
}

bool bmp_decode(std::span<const std::uint8_t> file, const BmpTarget& target) {
  BmpPicture picture;
  if (!bmp_picture_read(file, picture) || !bmp_depth_supported(picture, target.depth)) return false;
  const Format format = format_of(target);
  // The pitch must hold a full target row, so rows written through target_row never overlap.
  if (!target.pixels || target.width < picture.width || target.height < picture.height ||
      target.pitch < std::int64_t{target.width} * format_bytes(format))
    return false;
  // Each format gets its own instantiation of the decoder, so per-pixel format choices are made at
  // compile time.
  switch (format) {
    case Format::index8: return decode_as<Format::index8>(file, picture, target);
    case Format::rgb555: return decode_as<Format::rgb555>(file, picture, target);
    case Format::rgb565: return decode_as<Format::rgb565>(file, picture, target);
    case Format::bgr24: return decode_as<Format::bgr24>(file, picture, target);
    default: return decode_as<Format::bgrx32>(file, picture, target);
  }
}
