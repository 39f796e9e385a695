// GDI text: the one built-in proportional font, drawn anti-aliased (thresholded on 8-bit
// targets) from its glyphs baked at build time.
#include <algorithm>

#include "platform/gdi/font_glyphs_private.h"
#include "platform/gdi/gdi_private.h"
#include "platform/ddraw/pixel_codec_private.h"

namespace {

// The cast through uint8_t makes a negative char (a byte of 0x80 or more where char is signed)
// index 128 to 255.
const FontGlyph& glyph_of(char byte) { return font_glyphs[static_cast<std::uint8_t>(byte)]; }

// Sums advances only, so a bitmap that overhangs its advance does not widen the text. Length 0
// gives 0.
int text_advance(const char* text, int length) {
  int width = 0;
  for (int i = 0; i < length; ++i) width += glyph_of(text[i]).advance;
  return width;
}

std::uint32_t colour_mix(std::uint32_t ink, std::uint32_t paper, int coverage) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (ink >> shift) & 0xFF, b = (paper >> shift) & 0xFF;
    // Each channel is (ink × c + paper × (255 − c) + 127) / 255, rounded. With ink 255, paper 0
    // and c 128, that is (32640 + 127) / 255 = 128.
    mixed |= static_cast<std::uint32_t>((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
  }
  return mixed;
}

// Draws one glyph with its pen position at x, clipped to the box and the target.
void glyph_draw(const DeviceContext& dc, const FontGlyph& glyph, int x, int top, const RECT& box) {
  const PixelBuffer& target = dc.target;
  // Clipping to the text box keeps any part of a glyph outside its cell from being drawn, so
  // TextOutA touches only the area it reports.
  int x0 = std::max({x + glyph.left, static_cast<int>(box.left), 0});
  int x1 = std::min({x + glyph.left + glyph.width, static_cast<int>(box.right), target.width});
  int y0 = std::max({top + glyph.top, static_cast<int>(box.top), 0});
  int y1 = std::min({top + glyph.top + glyph.rows, static_cast<int>(box.bottom), target.height});
  for (int py = y0; py < y1; ++py) {
    const std::uint8_t* coverage =
        font_coverage + glyph.coverage + (py - top - glyph.top) * glyph.width;
    for (int px = x0; px < x1; ++px) {
      // This is the column inside the glyph's bitmap; the clipping above keeps it in 0 to width −
      // 1.
      int c = coverage[px - x - glyph.left];
      if (c == 0) continue;
      if (target.format.bits == 8) {
        // An 8-bit target cannot blend. Coverage of 128 or more writes the text colour's low byte
        // as the palette index, and lower coverage writes nothing.
        if (c >= 128) pixel_write(target, px, py, dc.text_colour & 0xFF);
        continue;
      }
      // The pixel is read back as a colour, so the glyph blends with the opaque background or with
      // whatever was drawn there before.
      std::uint32_t paper = pixel_to_colour(target.format, pixel_read(target, px, py));
      pixel_write(target, px, py,
                  pixel_from_colour(target.format, colour_mix(dc.text_colour, paper, c)));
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
  RECT box{x, y, x + width, y + font_cell_height};
  // The observer sees the text before any drawing, even when length is 0 or the text lies off the
  // target.
  if (text_observer) text_observer(x, y, dc->text_colour, text, length);
  if (dc->bk_mode == OPAQUE) {
    std::uint32_t paper = pixel_from_colour(dc->target.format, dc->bk_colour);
    for (int row = box.top; row < box.bottom; ++row)
      gdi_paint_span(*dc, box.left, box.right, row, paper, R2_COPYPEN);
  }
  int pen_x = x;
  for (int i = 0; i < length; ++i) {
    const FontGlyph& glyph = glyph_of(text[i]);
    glyph_draw(*dc, glyph, pen_x, y, box);
    pen_x += glyph.advance;
  }
  // Only x moves, by the summed advances; y stays where it was.
  if (dc->text_align & TA_UPDATECP) dc->position.x += width;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, const char* text, int length, SIZE* size) {
  if (!gdi_dc_live(handle) || !size || length < 0 || (!text && length > 0)) return FALSE;
  *size = SIZE{text_advance(text, length), font_cell_height};
  return TRUE;
}
