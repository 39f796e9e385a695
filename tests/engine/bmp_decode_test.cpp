// Tests of the BMP decoder on small hand-built files: conversions, palettes, run-length data
// and the files it must refuse without reading or writing out of bounds.
#include "display/bmp_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "bmp_fixture.h"

namespace {

// Decodes into a target with a guard band after each row and after the last one; checks that
// the guard bytes are untouched and returns the rows without it.
struct Decoded {
  // Whether bmp_decode accepted the file and target.
  bool ok;
  Bytes rows;  // width × bytes per pixel per row, top row first
};

// Each row gets 5 guard bytes and the end 7 more, all 0xEE; width 3 at 32 bits gives 12 row bytes,
// a pitch of 17 and, for 2 rows, 41 bytes in all.
Decoded decode(const Bytes& file, int width, int height, int depth, int layout = 0) {
  const int row_bytes = width * (depth / 8);
  const int pitch = row_bytes + 5;
  Bytes memory(std::size_t(pitch) * height + 7, 0xEE);
  const BmpTarget target{memory.data(), width, height, pitch, depth, layout};
  Decoded out{bmp_decode(file, target), {}};
  // The 5 guard bytes are checked after every row, including the last; the loop after this one
  // checks the 7 bytes past the last row.
  for (int y = 0; y < height; ++y) {
    const auto row = memory.begin() + y * pitch;
    out.rows.insert(out.rows.end(), row, row + row_bytes);
    for (int i = row_bytes; i < pitch; ++i)
      EXPECT_EQ(memory[y * pitch + i], 0xEE) << "guard of row " << y;
  }
  for (std::size_t i = std::size_t(pitch) * height; i < memory.size(); ++i)
    EXPECT_EQ(memory[i], 0xEE);
  return out;
}

// Entries are stored blue, green, red, reserved, so the first four bytes are pure red.
const Bytes red_green_blue_table = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue

TEST(BmpDecode, TwentyFourBitsWidthThreeSkipsRowPaddingAndRunsBottomUp) {
  // File rows: 9 bytes of pixels and 3 of padding; the first file row is the bottom row.
  const Bytes data = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xAA, 0xAA, 0xAA,
                      10, 11, 12, 13, 14, 15, 16, 17, 18, 0xBB, 0xBB, 0xBB};
  // Decoded at 32 bits, so each 3-byte pixel is copied in order and gets a zero fourth byte.
  const Decoded out = decode(bmp_file(3, 2, 24, {}, data), 3, 2, 32);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.rows, (Bytes{10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0,  //
                             1,  2,  3,  0, 4,  5,  6,  0, 7,  8,  9,  0}));
}

TEST(BmpDecode, PalettePicturesExpandThroughTheTable) {
  // 8 bits: indices 2, 0, 1 and padding.
  const Decoded eight = decode(bmp_file(3, 1, 8, red_green_blue_table, {2, 0, 1, 0}), 3, 1, 32);
  ASSERT_TRUE(eight.ok);
  EXPECT_EQ(eight.rows, (Bytes{255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0}));
  // 4 bits: high nibble first.
  const Decoded four =
      decode(bmp_file(3, 1, 4, red_green_blue_table, {0x21, 0x00, 0, 0}), 3, 1, 24);
  ASSERT_TRUE(four.ok);
  EXPECT_EQ(four.rows, (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(BmpDecode, OneBitIsBlackAndWhiteWhateverTheTableSays) {
  const Bytes table = {0, 0, 255, 0, 0, 255, 0, 0};  // red and green
  // 0xA0 and 0x40 hold the bits 1010 0000 01 for the 10 pixels; set bits must come out white and
  // clear bits black, not the table's red and green.
  const Decoded out = decode(bmp_file(10, 1, 1, table, {0xA0, 0x40, 0, 0}), 10, 1, 32);
  ASSERT_TRUE(out.ok);
  Bytes expected;
  for (int bit : {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}) {
    const std::uint8_t v = bit ? 255 : 0;
    expected.insert(expected.end(), {v, v, v, 0});
  }
  EXPECT_EQ(out.rows, expected);
}

struct Conversion {
  const char* name;
  int bits;
  Bytes pixel;  // one source pixel (padded row follows)
  int depth;
  int layout;
  Bytes expected;
};

// Worked cases: 0x7FFF (5-5-5 all 31) becomes 248 per channel, and 5-6-5 keeps red and blue at 31
// and gives green 62 (0xFFDF); 24-bit blue 0xFF, green 0x80, red 0x10 packs as (2 << 11) | (32 <<
// 5) | 31 = 0x141F.
TEST(BmpDecode, ConvertsEachSourceToEachScreenFormat) {
  const Conversion cases[] = {
      {"16 to 32", 16, {0xFF, 0x7F}, 32, 7, {248, 248, 248, 0}},
      {"16 to 24", 16, {0x00, 0x7C}, 24, 5, {0, 0, 248}},
      {"16 to 16 5-5-5 unchanged", 16, {0x34, 0x92}, 16, 2, {0x34, 0x92}},
      {"16 to 16 5-6-5", 16, {0xFF, 0x7F}, 16, 3, {0xDF, 0xFF}},
      {"24 to 16 5-6-5", 24, {0xFF, 0x80, 0x10}, 16, 3, {0x1F, 0x14}},
      {"24 to 16 5-5-5", 24, {0xFF, 0x80, 0x10}, 16, 2, {0x1F, 0x0A}},
      {"24 to 24", 24, {1, 2, 3}, 24, 4, {1, 2, 3}},
      {"32 to 32 drops the fourth byte", 32, {1, 2, 3, 4}, 32, 6, {1, 2, 3, 0}},
      {"32 to 16 5-6-5", 32, {0, 0, 0xFF, 9}, 16, 3, {0x00, 0xF8}},
  };
  for (const Conversion& c : cases) {
    Bytes row = c.pixel;
    // One pixel row padded to the 4 bytes a BMP row needs.
    row.resize(4, 0);
    const Decoded out = decode(bmp_file(1, 1, c.bits, {}, row), 1, 1, c.depth, c.layout);
    EXPECT_TRUE(out.ok) << c.name;
    EXPECT_EQ(out.rows, c.expected) << c.name;
  }
}

TEST(BmpDecode, EightBitsOnAnEightBitScreenPassesIndicesThrough) {
  // No table: indices are copied unchanged, even 200.
  const Decoded plain = decode(bmp_file(3, 1, 8, {}, {200, 7, 0, 0}), 3, 1, 8);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.rows, (Bytes{200, 7, 0}));
  // Run of 3 of index 9, then 0, 1 ends the picture.
  const Decoded runs = decode(bmp_file(3, 1, 8, {}, {3, 9, 0, 1}, 1), 3, 1, 8);
  ASSERT_TRUE(runs.ok);
  EXPECT_EQ(runs.rows, (Bytes{9, 9, 9}));
}

TEST(BmpDecode, RunLengthDeltaSkipsAndEndOfLineMovesUp) {
  // 4 × 3 picture, 8-bit screen: first file row (bottom) gets 1,1 then a delta of (1, 1) to
  // x = 3 of the middle row; a copy of one index, end of line; top row: absolute run of 3.
  const Bytes data = {2, 1, 0, 2, 1, 1, 1, 2, 0, 0, 0, 3, 4, 5, 6, 0, 0, 1};
  // The absolute run of 3 is followed by one zero byte that pads it to an even length before the
  // final 0, 1.
  const Decoded out = decode(bmp_file(4, 3, 8, {}, data, 1), 4, 3, 8);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.rows, (Bytes{4, 5, 6, 0,  //
                             0, 0, 0, 2,  //
                             1, 1, 0, 0}));
}

TEST(BmpDecode, RunLengthOnATrueColourScreenUsesTheTable) {
  // A run of one index 2 (blue) and one index 0 (red), each expanded through the table to 4 bytes.
  const Decoded out =
      decode(bmp_file(2, 1, 8, red_green_blue_table, {1, 2, 1, 0, 0, 1}, 1), 2, 1, 32);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.rows, (Bytes{255, 0, 0, 0, 0, 0, 255, 0}));
}

struct Refusal {
  const char* name;
  std::function<Bytes()> file;
  // The screen depth the file is decoded to; most cases use the 32-bit default.
  int depth = 32;
};

// 2 × 2 at 24 bits: 6 pixel bytes and 2 padding per row, so 16 data bytes and 70 bytes in all.
Bytes valid_24() { return bmp_file(2, 2, 24, {}, Bytes(16, 7)); }
// Header offsets used below: 10 pixel offset, 14 information header size, 18 width, 22 height, 28
// bit count, 30 compression.
Bytes patched(Bytes file, std::size_t at, std::uint32_t value) {
  put32(file, at, value);
  return file;
}
Bytes with_byte(Bytes file, std::size_t at, std::uint8_t value) {
  file[at] = value;
  return file;
}
Bytes cut(const Bytes& file, std::size_t size) { return Bytes(file.begin(), file.begin() + size); }
// 2 × 1 pictures with a three-entry colour table.
Bytes palette(int bits, const Bytes& data, std::uint32_t compression = 0) {
  return bmp_file(2, 1, bits, red_green_blue_table, data, compression);
}
// A 4 × 2, 8-bit, run-length picture with the three-entry table.
Bytes rle(const Bytes& data) { return bmp_file(4, 2, 8, red_green_blue_table, data, 1); }

TEST(BmpDecode, RefusesFilesThatPointOutsideThemselvesOrAreNotTaken) {
  const Refusal cases[] = {
      {"no BM", [] { return with_byte(valid_24(), 1, 'A'); }},
      {"header cut short", [] { return cut(valid_24(), 33); }},
      {"pixel offset beyond the file", [] { return patched(valid_24(), 10, 1000); }},
      {"rows beyond the file", [] { return cut(valid_24(), 67); }},
      {"pixel offset wraps", [] { return patched(valid_24(), 10, 0xFFFFFFF0); }},
      {"width 0", [] { return patched(valid_24(), 18, 0); }},
      {"width negative", [] { return patched(valid_24(), 18, 0xFFFFFFFE); }},
      {"width above 32767", [] { return patched(valid_24(), 18, 32768); }},
      {"height 0", [] { return patched(valid_24(), 22, 0); }},
      {"height negative (top-down)", [] { return patched(valid_24(), 22, 0xFFFFFFFE); }},
      {"height above 32767", [] { return patched(valid_24(), 22, 32768); }},
      {"unknown bit count", [] { return with_byte(valid_24(), 28, 2); }},
      {"colour table beyond the file",
       [] {
         // A header size of 5000 puts the colour table, which follows the header, past the end of
         // the file.
         return patched(bmp_file(2, 1, 8, red_green_blue_table, {0, 1, 0, 0}), 14, 5000);
       }},
      {"index past the table",
       [] {
         return palette(8, {0, 3, 0, 0});
       }},
      {"4-bit index past the table",
       [] {
         return palette(4, {0x05, 0, 0, 0});
       }},
      {"4-bit run-length",
       [] {
         return palette(4, {2, 0x11, 0, 1}, 2);
       }},
      {"run-length data beyond the file",
       [] {
         return patched(rle({0, 1}), 10, 1000);
       }},
      {"run past the row",
       [] {
         return rle({5, 0, 0, 1});
       }},
      {"run index past the table",
       [] {
         return rle({1, 3, 0, 1});
       }},
      {"run above the top row",
       [] {
         // Two ends of line move past the top of the two rows before the run.
         return rle({0, 0, 0, 0, 1, 0, 0, 1});
       }},
      {"end of line past the top",
       [] {
         return rle({0, 0, 0, 0, 0, 0, 0, 1});
       }},
      {"delta past the right edge",
       [] {
         // A delta of 5 to the right passes the width of 4.
         return rle({0, 2, 5, 0, 0, 1});
       }},
      {"delta past the top",
       [] {
         return rle({0, 2, 0, 3, 0, 1});
       }},
      {"delta cut short",
       [] {
         return rle({0, 2, 1});
       }},
      {"absolute run past the row",
       [] {
         return rle({0, 5, 0, 0, 0, 0, 0, 0, 0, 1});
       }},
      {"absolute run past the data",
       [] {
         return rle({0, 4, 0, 0});
       }},
      {"no end of picture",
       [] {
         return rle({4, 1, 0, 0});
       }},
      {"odd byte at the end",
       [] {
         return rle({4, 1, 0});
       }},
      {"true colour on an 8-bit screen", [] { return valid_24(); }, 8},
      {"1 bit on an 8-bit screen",
       [] {
         return bmp_file(2, 1, 1, {}, {0, 0, 0, 0});
       },
       8},
      {"15-bit screen", [] { return valid_24(); }, 15},
  };
  for (const Refusal& c : cases) {
    const Bytes file = c.file();
    BmpPicture picture;
    // The header result only adds to the failure message; the decode must refuse either way.
    const bool header = bmp_picture_read(file, picture);
    EXPECT_FALSE(decode(file, 4, 2, c.depth).ok) << c.name << (header ? " (header accepted)" : "");
  }
}

TEST(BmpDecode, RefusesATargetTooSmallForThePicture) {
  std::vector<std::uint8_t> memory(64);
  const Bytes file = valid_24();
  // The picture needs at least 2 × 2 pixels at 4 bytes each; width 1, height 1 and a pitch of 7
  // (under 8) must all be refused.
  EXPECT_FALSE(bmp_decode(file, BmpTarget{memory.data(), 1, 2, 8, 32, 7}));
  EXPECT_FALSE(bmp_decode(file, BmpTarget{memory.data(), 2, 1, 8, 32, 7}));
  EXPECT_FALSE(bmp_decode(file, BmpTarget{memory.data(), 2, 2, 7, 32, 7}));
  // The exact minimum, pitch 8, is accepted.
  EXPECT_TRUE(bmp_decode(file, BmpTarget{memory.data(), 2, 2, 8, 32, 7}));
}

}  // namespace
