// FreeType glyph rendering and mask effects.
#include "tools/datagen/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace datagen {

namespace {

// Maps each Face to its DejaVu file; load_face caches faces by the enum's value in a three-slot
// array, so the enum's order and this switch must stay in step.
const char* font_path(Face face) {
  switch (face) {
    case Face::Sans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case Face::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::SerifBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
  }
  return "";
}

// The generator is a build step: a missing font is a broken installation, so it stops loudly.
FT_Face load_face(Face face) {
  // The library and each face are created on first use and kept for the rest of the process, so
  // each font file is opened once however many masks are made.
  static FT_Library library = nullptr;
  static FT_Face faces[3] = {};
  if (!library && FT_Init_FreeType(&library)) {
    std::fprintf(stderr, "datagen: FreeType did not start\n");
    std::exit(1);
  }
  // A reference into the cache, so FT_New_Face fills the slot in place and the next call finds the
  // face already open.
  FT_Face& f = faces[static_cast<int>(face)];
  if (!f && FT_New_Face(library, font_path(face), 0, &f)) {
    std::fprintf(stderr, "datagen: cannot open font %s\n", font_path(face));
    std::exit(1);
  }
  return f;
}

}  // namespace

float Mask::at(int x, int y) const {
  // Reads outside the mask give 0 coverage, which lets dilated and blurred sample past the edges
  // without bounds checks of their own.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return cover[static_cast<std::size_t>(y) * width + x];
}

// Two passes over the text: the first only sums advances to size the mask, the second renders each
// glyph and places it at the pen position.
Mask text_mask(Face face, int pixel_size, std::string_view text) {
  FT_Face f = load_face(face);
  FT_Set_Pixel_Sizes(f, 0, pixel_size);
  // Size metrics are 26.6 fixed point, so the shift by 6 gives whole pixels; the descender is
  // negative below the baseline, hence the negation.
  int ascent = static_cast<int>(f->size->metrics.ascender >> 6);
  int descent = static_cast<int>(-f->size->metrics.descender >> 6);
  Mask m;
  m.baseline = ascent;
  m.height = ascent + descent;
  for (char c : text) {
    // The cast keeps bytes above 127 as code points 128 to 255 rather than negative values.
    FT_Load_Char(f, static_cast<unsigned char>(c), FT_LOAD_DEFAULT);
    m.width += static_cast<int>(f->glyph->advance.x >> 6);
  }
  m.width += 2;  // room for an overhanging last glyph
  m.cover.assign(static_cast<std::size_t>(m.width) * m.height, 0.0f);
  int pen = 0;
  for (char c : text) {
    FT_Load_Char(f, static_cast<unsigned char>(c), FT_LOAD_RENDER);
    const FT_Bitmap& bm = f->glyph->bitmap;
    // bitmap_left is the offset from the pen; bitmap_top is measured upward from the baseline, so
    // ascent minus it is the glyph's first row from the mask's top.
    int ox = pen + f->glyph->bitmap_left, oy = ascent - f->glyph->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        int x = ox + static_cast<int>(col), y = oy + static_cast<int>(row);
        // Pixels that fall outside the mask are dropped, such as an overhang beyond the 2-pixel
        // margin or ink left of the first pen position.
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
        float& d = m.cover[static_cast<std::size_t>(y) * m.width + x];
        // Taking the maximum rather than adding keeps overlapping glyphs at or below full
        // coverage.
        d = std::max(d, bm.buffer[row * bm.pitch + col] / 255.0f);
      }
    pen += static_cast<int>(f->glyph->advance.x >> 6);
  }
  return m;
}

// Each output pixel takes the strongest neighbour within a disc of radius + 0.5, weighted by how
// far inside the disc it lies, so the grown edge stays anti-aliased; the baseline moves down by
// the padding.
Mask dilated(const Mask& m, int radius) {
  Mask out{m.width + 2 * radius, m.height + 2 * radius, m.baseline + radius, {}};
  out.cover.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          // Example with radius 2: offset (2, 1) gives 2.5 - sqrt(5) ≈ 0.26, so that neighbour
          // counts at a quarter; offset (0, 0) gives 2.5, capped at 1 below.
          float reach = radius + 0.5f - std::sqrt(float(dx * dx + dy * dy));
          if (reach <= 0) continue;
          best = std::max(best, m.at(x - radius + dx, y - radius + dy) * std::min(reach, 1.0f));
        }
      out.cover[static_cast<std::size_t>(y) * out.width + x] = best;
    }
  return out;
}

// The mask is first copied into a canvas padded by radius on each side, then box-blurred in place.
Mask blurred(const Mask& m, int radius) {
  Mask out{m.width + 2 * radius, m.height + 2 * radius, m.baseline + radius, {}};
  out.cover.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.cover[static_cast<std::size_t>(y) * out.width + x] = m.at(x - radius, y - radius);
  // Three box passes per axis approximate a Gaussian.
  std::vector<float> line;
  // The box's half-width is half the radius, at least 1: radius 6 gives r = 3, a 7-pixel box
  // applied three times per axis.
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 6; ++pass) {
    // Passes alternate rows and columns, starting with rows.
    bool horizontal = pass % 2 == 0;
    int lines = horizontal ? out.height : out.width, len = horizontal ? out.width : out.height;
    for (int l = 0; l < lines; ++l) {
      auto cell = [&](int i) -> float& {
        return horizontal ? out.cover[static_cast<std::size_t>(l) * out.width + i]
                          : out.cover[static_cast<std::size_t>(i) * out.width + l];
      };
      // Sums go to a separate line, since writing in place would feed already blurred values into
      // the next sums.
      line.assign(len, 0.0f);
      for (int i = 0; i < len; ++i) {
        float sum = 0;
        for (int k = -r; k <= r; ++k)
          if (i + k >= 0 && i + k < len) sum += cell(i + k);
        // The divisor stays the full box width even where the box is cut off at the ends of the
        // line.
        line[i] = sum / (2 * r + 1);
      }
      for (int i = 0; i < len; ++i) cell(i) = line[i];
    }
  }
  return out;
}

// The shader is sampled at pixel centres in canvas coordinates, and the mask's coverage is the
// blend weight; uncovered pixels are skipped.
void paint_mask(Canvas& canvas, const Mask& m, int left, int top, const Shader& shader) {
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float c = m.at(x, y);
      if (c > 0) canvas.blend(left + x, top + y, shader(left + x + 0.5f, top + y + 0.5f), c);
    }
}

TextStyle text_style(Face face, int size, Paint fill) {
  TextStyle s;
  s.face = face;
  s.size = size;
  s.fill = fill;
  return s;
}

int text_advance(const TextStyle& style, std::string_view text) {
  // The whole text is rendered just to measure it; removing text_mask's 2-pixel margin leaves the
  // sum of the advances.
  return text_mask(style.face, style.size, text).width - 2;
}

// Layers are painted back to front: glow, shadow, outline, then the fill on top.
int draw_text(Canvas& canvas, const TextStyle& s, int left, int top, std::string_view text) {
  Mask glyphs = text_mask(s.face, s.size, text);
  auto flat = [](Paint p) { return [p](float, float) { return p; }; };
  if (s.glow.a > 0 && s.glow_radius > 0) {
    // Dilation and blur each pad the mask, so it is drawn shifted up and left by their sum;
    // glow_radius 8 dilates by 4, blurs by 8 and shifts by 12.
    Mask glow = blurred(dilated(glyphs, s.glow_radius / 2), s.glow_radius);
    int grow = s.glow_radius / 2 + s.glow_radius;
    paint_mask(canvas, glow, left - grow, top - grow, flat(s.glow));
  }
  if (s.shadow_offset > 0) {
    Mask shadow = blurred(dilated(glyphs, s.outline_width), 2);
    // The offset cancels the padding of the dilation and of the blur by 2, then the shadow is
    // moved down and right by shadow_offset.
    int grow = s.outline_width + 2;
    paint_mask(canvas, shadow, left - grow + s.shadow_offset, top - grow + s.shadow_offset,
               flat(with_alpha(s.outline, s.outline.a * 0.6f)));
  }
  if (s.outline.a > 0 && s.outline_width > 0)
    paint_mask(canvas, dilated(glyphs, s.outline_width), left - s.outline_width,
               top - s.outline_width, flat(s.outline));
  paint_mask(canvas, glyphs, left, top, s.fill_shader ? s.fill_shader : flat(s.fill));
  return glyphs.width - 2;
}

int draw_text_centred(Canvas& canvas, const TextStyle& style, int centre_x, int top,
                      std::string_view text) {
  int w = text_advance(style, text);
  // Integer halving: a 101-pixel text starts 50 left of centre and ends 51 right of it.
  return draw_text(canvas, style, centre_x - w / 2, top, text);
}

}  // namespace datagen
