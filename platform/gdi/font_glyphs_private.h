// The built-in GDI font as baked glyphs: coverage bitmaps and metrics of the 256
// Windows-1252 bytes, rasterised from the font file when the program is built
// (tools/glyphbake), so the program needs neither the font nor a rasteriser at run time.
#pragma once
#include <cstdint>

// A 16-pixel cell: 13 above the baseline, 3 below, like the classic system font. The
// glyphs are rasterised at 13 pixels per em.
inline constexpr int font_pixel_size = 13;
inline constexpr int font_cell_ascent = 13;
inline constexpr int font_cell_height = 16;

struct FontGlyph {
  std::int16_t advance;  // pen movement in pixels
  std::int16_t left;     // bitmap offset from the pen position
  std::int16_t top;      // bitmap row 0 relative to the cell's top row
  std::int16_t width;
  std::int16_t rows;
  std::uint32_t coverage;  // index of its width × rows bytes (0 to 255) in font_coverage
};

// Indexed by the text byte; a byte the font has no glyph for is all zeros.
extern const FontGlyph font_glyphs[256];
extern const std::uint8_t font_coverage[];
