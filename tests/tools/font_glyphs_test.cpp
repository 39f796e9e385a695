// The baked GDI font held to FreeType's own rendering of the font file, made here and not by
// the baking tool: bytes 0x80 to 0x9F are the Windows-1252 characters written out below (the
// other bytes are their own code points), and each byte's advance, placement and coverage
// are what FreeType gives for that character.
#include "platform/gdi/font_glyphs_private.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string_view>

namespace {

// Windows-1252's characters of bytes 0x80 to 0x9F; the five it leaves unassigned are the
// C1 controls of the same numbers.
constexpr std::string_view windows_1252_high[32] = {
    "€", "\u0081", "‚",      "ƒ", "„",      "…",      "†", "‡",      "ˆ", "‰", "Š",
    "‹", "Œ",      "\u008D", "Ž", "\u008F", "\u0090", "‘", "’",      "“", "”", "•",
    "–", "—",      "˜",      "™", "š",      "›",      "œ", "\u009D", "ž", "Ÿ"};

// The code point of a character of two or three UTF-8 bytes.
FT_ULong utf8_code_point(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return static_cast<FT_ULong>(static_cast<unsigned char>(text[i]));
  };
  if (text.size() == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

FT_ULong character_of(int byte) {
  return byte >= 0x80 && byte < 0xA0 ? utf8_code_point(windows_1252_high[byte - 0x80]) : byte;
}

class FontGlyphsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_EQ(FT_New_Face(library_, ZUVO_FONT_FILE, 0, &face_), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face_, 0, font_pixel_size), 0);
  }
  void TearDown() override {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_F(FontGlyphsTest, EveryByteIsFreeTypesRenderingOfItsWindows1252Character) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const FontGlyph& baked = font_glyphs[byte];
    ASSERT_EQ(FT_Load_Char(face_, character_of(byte), FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = face_->glyph;
    EXPECT_EQ(baked.advance * 64, slot->advance.x);
    EXPECT_EQ(baked.left, slot->bitmap_left);
    EXPECT_EQ(baked.top, font_cell_ascent - slot->bitmap_top);
    ASSERT_EQ(baked.width, static_cast<int>(slot->bitmap.width));
    ASSERT_EQ(baked.rows, static_cast<int>(slot->bitmap.rows));
    for (int row = 0; row < baked.rows; ++row)
      EXPECT_TRUE(std::equal(font_coverage + baked.coverage + row * baked.width,
                             font_coverage + baked.coverage + (row + 1) * baked.width,
                             slot->bitmap.buffer + row * slot->bitmap.pitch))
          << "row " << row;
  }
}

}  // namespace
