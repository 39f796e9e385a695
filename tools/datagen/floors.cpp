// Floor materials: stone, brick, wood, iron, copper, silver, gold, emerald, ruby, diamond.
// All share one rounded slab with a dark rim, a lit top edge and a shaded underside.
#include "tools/datagen/floors.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"
#include "tools/datagen/shape.h"

namespace datagen {

namespace {

// Every floor is 100 x 20 pixels.
constexpr float kW = 100, kH = 20;
constexpr Paint kRim = rgb(30, 20, 34);

// The material area, inset 1.5 pixels on every side; base_slab paints a larger shape behind it
// that shows as the rim.
Shape slab() { return rect(1.5f, 1.5f, kW - 1.5f, kH - 1.5f, 3.5f); }

// Grainy variation of a base colour.
Shader grainy(Paint base, float strength, std::uint32_t seed, float sx = 0.35f, float sy = 0.35f) {
  // Noise of 0.5 leaves the base unchanged and each unit away from it scales by `strength`, so
  // with noise in 0 to 1 a strength of 0.45 varies brightness by up to 22.5% either way.
  return [=](float x, float y) {
    return scaled(base, 1 + strength * (fractal_noise(x * sx, y * sy, seed, 3) - 0.5f));
  };
}

// Bright top, darker middle, a reflected band and a dark foot: reads as polished metal.
Shader metallic(Paint base, std::uint32_t seed) {
  return [=](float x, float y) {
    static const float stops[][2] = {
        {0, 1.45f}, {0.18f, 1.25f}, {0.45f, 0.82f}, {0.7f, 1.08f}, {1, 0.62f}};
    // Maps the slab's interior, y 1.5 to 18.5, to t in 0 to 1; at y = 10, t = 0.5 lies between
    // stops 0.45 and 0.7, giving k = 0.82 + 0.26 × 0.2 = 0.872.
    float t = std::clamp((y - 1.5f) / (kH - 3), 0.0f, 1.0f), k = 1;
    // Four segments join the five stops; at a shared stop both matching segments give the same
    // factor.
    for (int i = 0; i < 4; ++i)
      if (t >= stops[i][0] && t <= stops[i + 1][0])
        k = stops[i][1] +
            (stops[i + 1][1] - stops[i][1]) * (t - stops[i][0]) / (stops[i + 1][0] - stops[i][0]);
    // The 0.06 factor keeps the noise streaks faint next to the banding from k.
    return scaled(base, k * (1 + 0.06f * (value_noise(x * 0.5f, y * 0.1f, seed) - 0.5f)));
  };
}

void base_slab(Canvas& c, const Shader& material) {
  // Filled first and 1 pixel larger than slab() on every side, so only a thin rim of it stays
  // visible.
  fill(c, rect(0.5f, 0.5f, kW - 0.5f, kH - 0.5f, 4.5f), kRim);
  fill(c, slab(), material);
}

void bevel(Canvas& c, float strength = 1) {
  // Lightens the top 4 pixels and darkens the bottom 4.5, both clipped to the slab; `strength`
  // scales only their opacity.
  fill(c, intersected(slab(), rect(0, 0, kW, 4)), rgb(255, 248, 230, 0.22f * strength));
  fill(c, intersected(slab(), rect(0, 15.5f, kW, kH)), rgb(10, 4, 20, 0.30f * strength));
}

void rivet(Canvas& c, float x, float y, Paint metal) {
  // A dark disc under a smaller, lighter one offset up-left reads as a domed rivet.
  fill(c, circle(x, y, 1.9f), scaled(metal, 0.45f));
  fill(c, circle(x - 0.3f, y - 0.3f, 1.3f), scaled(metal, 1.35f));
}

void sparkle(Canvas& c, float x, float y, float size) {
  // Two crossed thin ellipses and a white centre make a four-point star.
  fill(c, ellipse(x, y, size, 0.7f), rgb(255, 255, 255, 0.9f));
  fill(c, ellipse(x, y, 0.7f, size), rgb(255, 255, 255, 0.9f));
  fill(c, circle(x, y, 1.1f), rgb(255, 255, 255));
}

void stone(Canvas& c) {
  base_slab(c, grainy(rgb(152, 140, 142), 0.45f, 11));
  // Near-vertical seams at x 35 and 66 split the stone into blocks; the capsules after them are
  // cracks.
  for (float x : {35.0f, 66.0f}) fill(c, capsule(x, 2, x + 1, 18, 0.7f), rgb(52, 42, 60));
  fill(c, capsule(12, 7, 18, 11, 0.45f), rgb(60, 50, 66, 0.8f));
  fill(c, capsule(18, 11, 21, 16, 0.45f), rgb(60, 50, 66, 0.8f));
  fill(c, capsule(78, 5, 84, 9, 0.45f), rgb(60, 50, 66, 0.8f));
  bevel(c);
}

void brick(Canvas& c) {
  base_slab(c, grainy(rgb(96, 72, 74), 0.3f, 21));
  // The fixed seed gives every brick the same tone on each run.
  Rng rng(22);
  for (int row = 0; row < 2; ++row) {
    float y0 = row ? 10.5f : 2.0f, y1 = row ? 18.0f : 9.5f;
    // The second course starts at -8, half a brick over, so its joints fall mid-brick; bricks 14
    // wide at a 16 pitch leave 2 pixels of mortar in the base colour.
    for (float x = row ? -8.0f : 0.0f; x < kW; x += 16) {
      Paint tone = scaled(rgb(176, 76, 52), rng.range(0.85f, 1.1f));
      fill(c, intersected(slab(), rect(x + 1.5f, y0, x + 15.5f, y1, 1.2f)),
           grainy(tone, 0.35f, 23 + row));
    }
  }
  bevel(c);
}

void wood(Canvas& c) {
  base_slab(c, [](float, float) { return rgb(70, 40, 22); });
  for (int row = 0; row < 2; ++row) {
    float y0 = row ? 10.5f : 2.0f;
    fill(c, intersected(slab(), rect(2, y0, kW - 2, y0 + 7.5f, 1.5f)), [row](float x, float y) {
      // Sampling x at 0.06 and y at 1.2 stretches the noise into long horizontal grain; row * 9
      // keeps the two planks from matching.
      float grain = fractal_noise(x * 0.06f, y * 1.2f + row * 9, 31, 3);
      return scaled(rgb(158, 102, 54), 0.75f + 0.5f * grain);
    });
    for (float x : {6.0f, kW - 6}) rivet(c, x, y0 + 3.8f, rgb(150, 150, 160));
  }
  bevel(c);
}

void iron(Canvas& c) {
  base_slab(c, metallic(rgb(96, 104, 124), 41));
  // Slanted grooves every 7 pixels, from x 8 to 92.
  for (float x = 8; x < kW - 4; x += 7)
    fill(c, capsule(x, 8, x + 3, 12, 0.8f), rgb(60, 66, 84, 0.8f));
  // Rivets at x 5, 20, ..., 95 along both top and bottom.
  for (float x = 5; x < kW; x += 15)
    rivet(c, x, 4.5f, rgb(120, 128, 148)), rivet(c, x, 15.5f, rgb(120, 128, 148));
  bevel(c, 0.6f);
}

void copper(Canvas& c) {
  base_slab(c, metallic(rgb(196, 110, 60), 51));
  fill(c, slab(), [](float x, float y) {
    float patina = fractal_noise(x * 0.12f, y * 0.25f, 52, 3);
    // Patina shows only where noise exceeds 0.58; alpha rises 3 per unit above that and stops at
    // 0.85, so noise 0.7 gives 0.36.
    return rgb(72, 160, 138, std::clamp((patina - 0.58f) * 3.0f, 0.0f, 0.85f));
  });
  for (float x = 6; x < kW; x += 22) rivet(c, x, 10, rgb(210, 130, 80));
  bevel(c, 0.7f);
}

void engraved_border(Canvas& c, Paint metal) {
  // A dark line with a lighter one offset 1 pixel down-right reads as a cut groove.
  fill(c, ring(rect(4.5f, 4.5f, kW - 4.5f, kH - 4.5f, 2), 1.0f), scaled(metal, 0.55f));
  fill(c, ring(rect(5.5f, 5.5f, kW - 3.5f, kH - 3.5f, 2), 0.8f), scaled(metal, 1.3f));
}

void shine(Canvas& c, float x) {
  // A wide and a narrow band, both leaning left going down, clipped to the slab.
  fill(c, intersected(slab(), polygon({{x, 1}, {x + 8, 1}, {x - 2, 19}, {x - 10, 19}})),
       rgb(255, 255, 255, 0.35f));
  fill(c, intersected(slab(), polygon({{x + 11, 1}, {x + 13, 1}, {x + 3, 19}, {x + 1, 19}})),
       rgb(255, 255, 255, 0.3f));
}

void silver(Canvas& c) {
  Paint metal = rgb(164, 172, 190);
  base_slab(c, metallic(metal, 61));
  engraved_border(c, metal);
  // Seven ringed studs, x 14 to 86.
  for (float x = 14; x < kW - 8; x += 12) {
    fill(c, ring(circle(x, 10, 2.6f), 1.0f), scaled(metal, 0.6f));
    fill(c, circle(x - 0.5f, 9.5f, 0.9f), rgb(255, 255, 255, 0.8f));
  }
  shine(c, 30);
  shine(c, 78);
}

void gold(Canvas& c) {
  Paint metal = rgb(232, 180, 58);
  base_slab(c, metallic(metal, 71));
  engraved_border(c, metal);
  // Five lozenges, at x 16, 33, 50, 67 and 84.
  for (float x = 16; x < kW - 10; x += 17) {
    fill(c, polygon({{x, 7}, {x + 4, 10}, {x, 13}, {x - 4, 10}}), scaled(metal, 0.6f));
    fill(c, polygon({{x, 8}, {x + 2.6f, 10}, {x, 12}, {x - 2.6f, 10}}), rgb(255, 236, 150));
  }
  shine(c, 46);
  sparkle(c, 88, 5, 3.5f);
}

// A cut stone: dark girdle, four bevel facets and a bright table.
void gem(Canvas& c, float cx, float cy, float w, float h, Paint colour) {
  // The outer box is w by h; the table is half as wide and two fifths as tall, centred; k cuts
  // each corner.
  float x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
  float tx0 = cx - w / 4, tx1 = cx + w / 4, ty0 = cy - h / 5, ty1 = cy + h / 5, k = 2.5f;
  // The octagon grown by 0.8 and darkened is the girdle; the four facets drawn next tile the space
  // between its edge and the table.
  fill(c,
       grown(polygon({{x0 + k, y0},
                      {x1 - k, y0},
                      {x1, y0 + k},
                      {x1, y1 - k},
                      {x1 - k, y1},
                      {x0 + k, y1},
                      {x0, y1 - k},
                      {x0, y0 + k}}),
             0.8f),
       scaled(colour, 0.35f));
  fill(c, polygon({{x0 + k, y0}, {x1 - k, y0}, {tx1, ty0}, {tx0, ty0}}), scaled(colour, 1.15f));
  fill(c, polygon({{x1 - k, y0}, {x1, y0 + k}, {x1, y1 - k}, {tx1, ty1}, {tx1, ty0}}),
       scaled(colour, 0.7f));
  fill(c, polygon({{x1, y1 - k}, {x1 - k, y1}, {x0 + k, y1}, {tx0, ty1}, {tx1, ty1}}),
       scaled(colour, 0.55f));
  fill(c, polygon({{x0, y1 - k}, {x0, y0 + k}, {x0 + k, y0}, {tx0, ty0}, {tx0, ty1}}),
       scaled(colour, 0.9f));
  fill(c, rect(tx0, ty0, tx1, ty1), mix(colour, rgb(255, 255, 255), 0.35f));
  fill(c, capsule(tx0 + 1, ty0 + 1, tx0 + 3, ty0 + 1, 0.7f), rgb(255, 255, 255, 0.9f));
}

void jewelled(Canvas& c, Paint setting, Paint stone, float stone_width) {
  base_slab(c, metallic(setting, 81));
  // As many stones as fit in 84 pixels at width plus 3 each, spread evenly over 86 from x = 7:
  // emerald's 14 gives 4 stones, step 21.5, centres 17.75, 39.25, 60.75 and 82.25.
  int count = static_cast<int>(84 / (stone_width + 3));
  float step = 86.0f / count;
  for (int i = 0; i < count; ++i) gem(c, 7 + step * (i + 0.5f), 10, stone_width, 11, stone);
  // One more rivet than stones: one between each pair and one at each end, x 7 and 93.
  for (int i = 0; i <= count; ++i) rivet(c, 7 + step * i, 10, setting);
}

void emerald(Canvas& c) {
  jewelled(c, rgb(232, 180, 58), rgb(40, 196, 110), 14);
  sparkle(c, 30, 7, 3.5f);
}

void ruby(Canvas& c) {
  jewelled(c, rgb(238, 190, 70), rgb(222, 36, 58), 11);
  sparkle(c, 20, 6, 3.5f);
  sparkle(c, 76, 12, 3);
}

void diamond(Canvas& c) {
  jewelled(c, rgb(200, 208, 226), rgb(150, 214, 246), 9);
  fill(c, slab(), [](float x, float y) {
    // Diagonal bands repeating every 25 pixels along x, split into thirds of three tints at 18%
    // opacity.
    float hue = std::fmod(x * 0.04f + y * 0.02f, 1.0f);
    Paint glint = hue < 0.33f   ? rgb(255, 180, 120)
                  : hue < 0.66f ? rgb(150, 255, 200)
                                : rgb(150, 180, 255);
    return with_alpha(glint, 0.18f);
  });
  sparkle(c, 14, 6, 4);
  sparkle(c, 52, 13, 3.5f);
  sparkle(c, 85, 6, 4);
}

}  // namespace

Image floor_look(int look) {
  using Painter = void (*)(Canvas&);
  // Index 0 is stone, matching look 1.
  static const Painter painters[10] = {stone,  brick, wood,    iron, copper,
                                       silver, gold,  emerald, ruby, diamond};
  Canvas c(static_cast<int>(kW), static_cast<int>(kH));
  // Looks are numbered 1 to 10; out-of-range values clamp, so 0 draws stone and 12 draws diamond.
  painters[std::clamp(look, 1, 10) - 1](c);
  return c.keyed();
}

}  // namespace datagen
