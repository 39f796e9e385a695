// The BMP decoder: checks a BMP file held in memory and writes its picture into pixel memory
// of a screen format. Pure functions over a byte span, so a fuzzer can drive them directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// What the header of an accepted file says, and where its parts lie in the file.
struct BmpPicture {
  int width = 0;                 // 1..32767
  int height = 0;                // 1..32767; the file's first row is the picture's bottom row
  int bits = 0;                  // 1, 4, 8, 16, 24 or 32; 16 bits are always 5-5-5
  bool rle8 = false;             // 8 bits, run-length coded
  std::size_t pixel_offset = 0;  // rows (or the run-length data) start here
  std::size_t stride = 0;        // bytes per file row, padded to 4 (not for RLE8)
  std::size_t table_offset = 0;  // colour table of 4-byte entries (4 and 8 bits)
  int table_entries = 0;         // entries the file holds before the pixel data, at most 2^bits
};

// Reads and checks the header. False (out left as it was) when the decoder does not take the
// file: no "BM"; header cut short; width or height 0, negative (top-down) or above 32767; a bit
// count other than 1, 4, 8, 16, 24, 32; 4-bit run-length coding; pixel data starting beyond
// the file; rows (all of them, unless run-length coded) or a 4/8-bit colour table beyond it.
bool bmp_picture_read(std::span<const std::uint8_t> file, BmpPicture& out);

// Whether the picture converts to a screen of `depth` bits: anything to 16, 24 and 32 bits
// (palette pictures through their colour table), 8-bit pictures to 8 bits unchanged.
bool bmp_depth_supported(const BmpPicture& picture, int depth);

// Pixel memory to decode into, top row first.
struct BmpTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0;   // must be at least the picture's
  int height = 0;  // must be at least the picture's
  int pitch = 0;   // bytes from one row to the next, at least width pixels
  int depth = 0;   // 8, 16, 24 or 32 bits per pixel
  int layout = 0;  // the screen's pixel layout code; on 16 bits, 2 means 5-5-5, else 5-6-5
};

// Writes the picture into the target's top-left corner, one target pixel per picture pixel:
// 16-bit targets get 5-5-5 or 5-6-5 words, 24- and 32-bit targets the bytes blue, green, red
// (then 0), 8-bit targets the index unchanged. 1-bit pictures are black and white whatever
// their colour table says. Pixels that run-length data skips are zero.
// False when the header is refused (bmp_picture_read), the depth is not supported, the target
// cannot hold the picture, a pixel names a colour-table entry the file does not hold, or
// run-length data leaves the picture or the data or ends without its end-of-picture escape;
// the target may then hold part of the picture. Never reads outside `file` nor writes outside
// the target's width × height pixels.
bool bmp_decode(std::span<const std::uint8_t> file, const BmpTarget& target);
