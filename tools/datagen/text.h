// Text rendered with FreeType from the DejaVu fonts into coverage masks, and masks painted
// with outline, glow and shadow.
#pragma once

#include <string_view>
#include <vector>

#include "tools/datagen/image.h"
#include "tools/datagen/shape.h"

namespace datagen {

enum class Face { Sans, SansBold, SerifBold };

// Coverage 0..1; a text mask is as wide as the text's advance and as tall as the font's
// line, with the baseline at `baseline` rows from the top.
struct Mask {
  int width = 0;
  int height = 0;
  int baseline = 0;
  std::vector<float> cover;
  float at(int x, int y) const;
};

Mask text_mask(Face face, int pixel_size, std::string_view text);

// Both grow the mask by `radius` on every side.
Mask dilated(const Mask& m, int radius);
Mask blurred(const Mask& m, int radius);

void paint_mask(Canvas& canvas, const Mask& m, int left, int top, const Shader& shader);

struct TextStyle {
  Face face = Face::SansBold;
  int size = 20;
  Paint fill = rgb(255, 255, 255);
  Shader fill_shader;         // overrides `fill` when set; gets canvas coordinates
  Paint outline{0, 0, 0, 0};  // drawn when its alpha is above zero
  int outline_width = 0;
  Paint glow{0, 0, 0, 0};
  int glow_radius = 0;
  int shadow_offset = 0;  // a soft drop shadow down and right, in the outline colour
};

TextStyle text_style(Face face, int size, Paint fill);

// Draws text with its top-left at (left, top); returns the text's advance width.
int draw_text(Canvas& canvas, const TextStyle& style, int left, int top, std::string_view text);
int draw_text_centred(Canvas& canvas, const TextStyle& style, int centre_x, int top,
                      std::string_view text);
int text_advance(const TextStyle& style, std::string_view text);

}  // namespace datagen
