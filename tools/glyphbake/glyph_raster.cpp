// FreeType rasterisation of the GDI font's 256 Windows-1252 bytes.
#include "tools/glyphbake/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/gdi/font_glyphs_private.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are their own code points.
constexpr std::array<std::uint16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F differ from Unicode in Windows-1252, so just those bytes go through the table,
// indexed from 0x80.
FT_ULong code_point(int byte) {
  return byte >= 0x80 && byte < 0xA0 ? cp1252_high[byte - 0x80] : byte;
}

RasterGlyph glyph_render(FT_Face face, int byte) {
  RasterGlyph glyph;
  // A byte whose glyph fails to load keeps the default, empty glyph with zero advance.
  if (FT_Load_Char(face, code_point(byte), FT_LOAD_RENDER) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // The advance is 26.6 fixed point rounded to the nearest pixel by adding half of 64 before the
  // shift: 620 becomes 10, not 9.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  // bitmap_top counts up from the baseline, so subtracting it from the cell's ascent gives the
  // bitmap's first row below the cell's top.
  glyph.top = font_cell_ascent - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  // Row by row, because a FreeType bitmap's pitch may be wider than its pixel width.
  for (int row = 0; row < glyph.rows; ++row)
    std::copy_n(bitmap.buffer + row * bitmap.pitch, glyph.width,
                glyph.coverage.begin() + row * glyph.width);
  return glyph;
}

}  // namespace

// Each call starts and ends its own FreeType library; the face is released before the library.
bool glyph_raster_font(const std::string& path, RasterFont& font) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool loaded = FT_New_Face(library, path.c_str(), 0, &face) == 0;
  if (loaded) {
    // If the size cannot be set the loop never runs and the call returns false.
    loaded = FT_Set_Pixel_Sizes(face, 0, font_pixel_size) == 0;
    for (int byte = 0; loaded && byte < 256; ++byte) font[byte] = glyph_render(face, byte);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return loaded;
}
