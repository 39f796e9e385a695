// GDI text: the one built-in proportional font, rasterised once with FreeType from the
// embedded font file, drawn anti-aliased (thresholded on 8-bit targets).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <vector>

#include "platform/font_data.h"
#include "platform/gdi_dc.h"
#include "platform/pixel_codec.h"

namespace {
// A 16-pixel cell: 13 above the baseline, 3 below, like the classic system font.
constexpr int font_pixel_size = 13;
constexpr int cell_ascent = 13;
constexpr int cell_height = 16;

// A glyph that failed to render stays all zero: it advances nothing and draws nothing.
struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap offset from the pen position
  int top = 0;   // bitmap row 0 relative to the cell's top row
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // width × rows, 0 to 255
};

using Font = std::array<Glyph, 256>;

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are their own code points.
constexpr std::array<std::uint16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F are looked up in cp1252_high. Every other byte, 0x41 or 0xE9 for example, is
// passed on as its own value.
FT_ULong code_point(int byte) { return byte >= 0x80 && byte < 0xA0 ? cp1252_high[byte - 0x80] : byte; }

Glyph glyph_render(FT_Face face, int byte) {
  Glyph glyph;
  // A character the face cannot load or render keeps the all-zero glyph.
  if (FT_Load_Char(face, code_point(byte), FT_LOAD_RENDER) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // advance.x is in 26.6 fixed point, and adding 32 before the shift rounds to the nearest pixel.
  // 448 (7.0 pixels) gives 7, and 480 (7.5 pixels) gives 8.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  // bitmap_top counts rows above the baseline, so subtracting it from the 13-row ascent gives the
  // glyph's first row in the cell. A bitmap_top of 10 puts row 0 at cell row 3.
  glyph.top = cell_ascent - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  // Rows are copied one at a time because the bitmap's pitch can be larger than its width. The
  // stored coverage is packed as width × rows.
  for (int row = 0; row < glyph.rows; ++row)
    std::copy_n(bitmap.buffer + row * bitmap.pitch, glyph.width, glyph.coverage.begin() + row * glyph.width);
  return glyph;
}

// If the library, the face or the size fails, every glyph stays all zero. Text then has no width
// and draws nothing (apart from an opaque background), but no call fails.
Font font_load() {
  Font font;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return font;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font_data, static_cast<FT_Long>(font_size), 0, &face) == 0) {
    if (FT_Set_Pixel_Sizes(face, 0, font_pixel_size) == 0)
      for (int byte = 0; byte < 256; ++byte) font[byte] = glyph_render(face, byte);
    // Each Glyph holds its own copy of the coverage, so the face and the library can be freed once
    // rendering is done.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return font;
}

const Font& font() {
  // Rasterised by the first call that needs text, then kept for the rest of the run. A
  // function-local static is initialised only once, even with concurrent first callers.
  static const Font loaded = font_load();
  return loaded;
}

int text_advance(const char* text, int length) {
  int width = 0;
  // Same cast as in TextOutA, so bytes of 0x80 and above index the upper half of the font.
  for (int i = 0; i < length; ++i) width += font()[static_cast<std::uint8_t>(text[i])].advance;
  return width;
}

std::uint32_t colour_mix(std::uint32_t ink, std::uint32_t paper, int coverage) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (ink >> shift) & 0xFF, b = (paper >> shift) & 0xFF;
    // A per-channel rounded blend: ink 255 over paper 0 at coverage 128 gives (32640 + 127) / 255
    // = 128.
    mixed |= static_cast<std::uint32_t>((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
  }
  return mixed;
}

// Draws one glyph with its pen position at x, clipped to the box and the target.
void glyph_draw(const DeviceContext& dc, const Glyph& glyph, int x, int top, const RECT& box) {
  const PixelBuffer& target = dc.target;
  // The box clips glyph parts that stick out of the text cell, so drawing stays within the extent
  // GetTextExtentPoint32A reports.
  int x0 = std::max({x + glyph.left, static_cast<int>(box.left), 0});
  int x1 = std::min({x + glyph.left + glyph.width, static_cast<int>(box.right), target.width});
  int y0 = std::max({top + glyph.top, static_cast<int>(box.top), 0});
  int y1 = std::min({top + glyph.top + glyph.rows, static_cast<int>(box.bottom), target.height});
  for (int py = y0; py < y1; ++py) {
    const std::uint8_t* coverage = glyph.coverage.data() + (py - top - glyph.top) * glyph.width;
    for (int px = x0; px < x1; ++px) {
      // The column inside the glyph's coverage; the clipping above keeps it in 0 to width − 1.
      int c = coverage[px - x - glyph.left];
      if (c == 0) continue;
      if (target.format.bits == 8) {
        // No blending on an 8-bit target: coverage of 128 or more writes the text colour's low
        // byte as the palette index, and lower coverage writes nothing.
        if (c >= 128) pixel_write(target, px, py, dc.text_colour & 0xFF);
        continue;
      }
      // Reads the current pixel back as a colour, so the glyph blends with whatever lies beneath
      // it.
      std::uint32_t paper = pixel_to_colour(target.format, pixel_read(target, px, py));
      pixel_write(target, px, py, pixel_from_colour(target.format, colour_mix(dc.text_colour, paper, c)));
    }
  }
}
}  // namespace

static TextOutObserver text_observer = nullptr;

void gdi_text_observer_set(TextOutObserver observer) { text_observer = observer; }

BOOL TextOutA(HDC handle, int x, int y, const char* text, int length) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc || length < 0 || (!text && length > 0)) return FALSE;
  if (dc->text_align & TA_UPDATECP) x = dc->position.x, y = dc->position.y;
  int width = text_advance(text, length);
  RECT box{x, y, x + width, y + cell_height};
  // Called before any drawing, even for length 0 or text wholly off the target.
  if (text_observer) text_observer(x, y, dc->text_colour, text, length);
  if (dc->bk_mode == OPAQUE) {
    std::uint32_t paper = pixel_from_colour(dc->target.format, dc->bk_colour);
    // OPAQUE fills the whole 16-row cell across the summed advance, clipped by gdi_paint_span,
    // before any glyph is drawn.
    for (int row = box.top; row < box.bottom; ++row) gdi_paint_span(*dc, box.left, box.right, row, paper, R2_COPYPEN);
  }
  int pen_x = x;
  for (int i = 0; i < length; ++i) {
    const Glyph& glyph = font()[static_cast<std::uint8_t>(text[i])];
    glyph_draw(*dc, glyph, pen_x, y, box);
    pen_x += glyph.advance;
  }
  // Only x moves with TA_UPDATECP, by the same width the box used; y is unchanged.
  if (dc->text_align & TA_UPDATECP) dc->position.x += width;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, const char* text, int length, SIZE* size) {
  if (!gdi_dc_live(handle) || !size || length < 0 || (!text && length > 0)) return FALSE;
  *size = SIZE{text_advance(text, length), cell_height};
  return TRUE;
}
