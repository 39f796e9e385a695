// Play-screen scenery: the scrolling night backdrop and the two lava layers.
#pragma once

#include "tools/datagen/image.h"
#include "tools/datagen/shape.h"

namespace datagen {

// 800 x 600, identical at its top and bottom edge so stacked copies join without a seam.
Image backdrop();

enum class LavaLayer { Front, Back };

// 900 wide; Front 50 tall, Back 46 tall; a wavy glowing surface over the key colour.
Image lava(LavaLayer layer);

// A stone tower seen from afar: a shaft from `top` to `bottom` with ledges and lit windows
// repeating every `period` pixels of absolute height, so a shaft over the whole height of a
// tiling picture tiles too.
struct TowerStyle {
  Paint stone;
  Paint rim;  // light along the right side
  Paint window;
  float period;
  float phase;  // ledge heights are phase + k * period
};
void draw_tower(Canvas& c, float centre_x, float width, float top, float bottom,
                const TowerStyle& style);

// Scattered stars over a region; with `wrap_height` > 0 stars near an edge are repeated
// across it so the picture tiles vertically.
void draw_stars(Canvas& c, Box region, int count, std::uint64_t seed, float wrap_height = 0);

}  // namespace datagen
