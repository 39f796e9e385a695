// Rasterises the GDI font's glyphs with FreeType, as the baked glyphs hold them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RasterGlyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap row 0 relative to the cell's top row
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // width × rows, 0 to 255
};

using RasterFont = std::array<RasterGlyph, 256>;

// The glyph of every Windows-1252 byte from the font file at `path`, at the size and cell of
// platform/gdi/font_glyphs_private.h, anti-aliased with FreeType's default hinting; a byte without a
// glyph stays empty. False when the file cannot be read as a font.
bool glyph_raster_font(const std::string& path, RasterFont& font);
