// BMP writing: headers, palettes, row padding and RLE8 runs.
#include "tools/datagen/bmp.h"

#include <algorithm>
#include <map>

#include "tools/datagen/file.h"

namespace datagen {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends zero bytes until the row that began at `row_start` is a multiple of four bytes long, as
// every BMP row must be; a 3-pixel rgb24 row of 9 bytes gets 3 more.
void pad_row(Bytes& out, std::size_t row_start) {
  while ((out.size() - row_start) % 4) out.push_back(0);
}

// Bits per pixel for the header; rle8 shares pal8's 8 because its runs still carry one-byte
// palette indexes.
int bits_of(BmpFormat f) {
  switch (f) {
    case BmpFormat::rgb16: return 16;
    case BmpFormat::rgb24: return 24;
    case BmpFormat::rgb32: return 32;
    case BmpFormat::pal4: return 4;
    case BmpFormat::pal8:
    case BmpFormat::rle8: return 8;
  }
  return 0;
}

// Packs a colour into one 24-bit number, so the ordered map in encode_bmp both drops duplicates
// and sorts the palette by red, then green, then blue.
int colour_key(Rgb c) { return c.r << 16 | c.g << 8 | c.b; }

Bytes direct_rows(const Image& img, BmpFormat f) {
  Bytes out;
  // Rows are emitted from the last image row up, to match the positive height written in the
  // header.
  for (int y = img.height - 1; y >= 0; --y) {
    std::size_t start = out.size();
    for (int x = 0; x < img.width; ++x) {
      Rgb c = img.at(x, y);
      if (f == BmpFormat::rgb16) {
        // Five bits per channel, red highest and the top bit zero; white (255, 255, 255) becomes
        // 31<<10 | 31<<5 | 31 = 0x7FFF.
        put16(out, (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        continue;
      }
      // Direct colours are stored blue first; rgb32 adds an unused fourth byte.
      out.insert(out.end(), {c.b, c.g, c.r});
      if (f == BmpFormat::rgb32) out.push_back(0);
    }
    pad_row(out, start);
  }
  return out;
}

Bytes indexed_rows(const std::vector<std::uint8_t>& idx, int w, int h, int bits) {
  Bytes out;
  for (int y = h - 1; y >= 0; --y) {
    std::size_t start = out.size();
    const std::uint8_t* row = &idx[static_cast<std::size_t>(y) * w];
    // At 4 bits two indexes share a byte, the left one in the high nibble; an odd width leaves the
    // last low nibble zero, so w = 5 gives 3 bytes, padded to 4.
    for (int x = 0; x < w; x += 8 / bits) {
      if (bits == 8)
        out.push_back(row[x]);
      else
        out.push_back(static_cast<std::uint8_t>(row[x] << 4 | (x + 1 < w ? row[x + 1] : 0)));
    }
    pad_row(out, start);
  }
  return out;
}

// Length of the run of equal indexes starting at `x`, at least 1 and capped at 255 and at the
// row's end, since an RLE8 count is one byte.
int run_at(const std::uint8_t* row, int x, int w) {
  int n = 1;
  while (x + n < w && n < 255 && row[x + n] == row[x]) ++n;
  return n;
}

// Runs of two or more become (count, index); stretches of single pixels become absolute
// blocks (three or more, padded to an even length) or single-pixel runs.
Bytes rle8_rows(const std::vector<std::uint8_t>& idx, int w, int h) {
  Bytes out;
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = &idx[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w;) {
      int run = run_at(row, x, w);
      if (run >= 2) {
        out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      int end = x;
      while (end < w && end - x < 255 && run_at(row, end, w) < 2) ++end;
      int n = end - x;
      // Absolute mode needs at least three pixels because 0,0, 0,1 and 0,2 are the end-of-line,
      // end-of-bitmap and delta escapes; each block is padded to an even length. Trace: 5 5 5 1 2
      // 3 4 4 becomes 3,5 then 0,3,1,2,3,0 then 2,4.
      if (n >= 3) {
        out.insert(out.end(), {0, static_cast<std::uint8_t>(n)});
        out.insert(out.end(), row + x, row + end);
        if (n % 2) out.push_back(0);
      } else {
        for (int i = x; i < end; ++i) out.insert(out.end(), {1, row[i]});
      }
      x = end;
    }
    // The last row written (y == 0) gets no end-of-line marker because the end-of-bitmap 0,1 below
    // closes it.
    if (y > 0) out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(const Image& img, BmpFormat f) {
  bool palette = f == BmpFormat::pal4 || f == BmpFormat::pal8 || f == BmpFormat::rle8;
  std::vector<Rgb> colours;
  Bytes pixels;
  if (palette) {
    std::map<int, Rgb> unique;
    for (Rgb c : img.pixels) unique.emplace(colour_key(c), c);
    std::size_t limit = f == BmpFormat::pal4 ? 16 : 256;
    // Returns nothing rather than merging colours into a smaller palette.
    if (unique.size() > limit) return {};
    std::map<int, std::uint8_t> index_of;
    for (auto [key, c] : unique) {
      // Indexes follow the map's key order and fit in a byte, since the limit is at most 256.
      index_of[key] = static_cast<std::uint8_t>(colours.size());
      colours.push_back(c);
    }
    std::vector<std::uint8_t> idx;
    idx.reserve(img.pixels.size());
    for (Rgb c : img.pixels) idx.push_back(index_of[colour_key(c)]);
    pixels = f == BmpFormat::rle8 ? rle8_rows(idx, img.width, img.height)
                                  : indexed_rows(idx, img.width, img.height, bits_of(f));
  } else {
    pixels = direct_rows(img, f);
  }
  // 14-byte file header, 40-byte information header and four bytes per palette entry; a 16-colour
  // pal4 picture starts its pixels at byte 118, a direct one at 54.
  std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(colours.size());
  Bytes out{'B', 'M'};
  put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(img.width));
  put32(out, static_cast<std::uint32_t>(img.height));  // positive: rows run bottom-up
  put16(out, 1);
  put16(out, bits_of(f));
  // Compression 1 marks RLE8; every other format is stored uncompressed (0).
  put32(out, f == BmpFormat::rle8 ? 1 : 0);
  put32(out, static_cast<std::uint32_t>(pixels.size()));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  // Colours used, so readers accept a palette shorter than 2^bits; the 0 after it counts every
  // colour as important.
  put32(out, static_cast<std::uint32_t>(colours.size()));
  put32(out, 0);
  for (Rgb c : colours) out.insert(out.end(), {c.b, c.g, c.r, 0});
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

}  // namespace datagen
