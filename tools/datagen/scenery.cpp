// Night sky, distant towers, stars and lava.
#include "tools/datagen/scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"

namespace datagen {

namespace {

// The backdrop's size. Bridges, embers and wrapped stars are drawn again at plus and minus
// kScreenH, so whatever crosses the top or bottom edge reappears at the other edge.
constexpr int kScreenW = 800, kScreenH = 600;

void sky(Canvas& c) {
  fill(c, rect(0, 0, kScreenW, kScreenH), [](float x, float y) {
    // The base colour darkens away from x 430. At x 430 edge is 0 and the lighter violet shows; at
    // x 0 edge is 1 (the dark colour); at x 800 edge is about 0.86, which weighs 0.74 after
    // squaring.
    float edge = std::abs(x - 430) / 430;
    Paint base = mix(rgb(30, 20, 64), rgb(13, 9, 34), edge * edge);
    // Four noise cells across the height, wrapped: the haze repeats every 600 pixels.
    float haze = fractal_noise(x / 170, y / 150, 7, 4, 0, 4);
    float rose = fractal_noise(x / 90, y / 75, 8, 3, 0, 8);
    // Only haze above 0.45 tints the sky, and the tint is capped at 0.55 of the violet: haze 0.7
    // gives (0.7 - 0.45) * 1.6 = 0.4.
    base = mix(base, rgb(84, 40, 112), std::clamp((haze - 0.45f) * 1.6f, 0.0f, 0.55f));
    // Rose patches need noise above 0.62 and never pass 0.35: rose 0.75 gives 0.26.
    return mix(base, rgb(128, 54, 96), std::clamp((rose - 0.62f) * 2.0f, 0.0f, 0.35f));
  });
}

// Forty sparks placed by an Rng seeded with seed. Each is a wide faint glow of three times its
// radius under a bright core; backdrop draws them last, after the mist.
void embers(Canvas& c, std::uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 40; ++i) {
    float x = rng.range(0, kScreenW), y = rng.range(0, kScreenH), r = rng.range(0.8f, 1.6f);
    for (float shift : {-float(kScreenH), 0.0f, float(kScreenH)}) {
      fill(c, circle(x, y + shift, r * 3), rgb(255, 120, 40, 0.12f));
      fill(c, circle(x, y + shift, r), rgb(255, 190, 90, 0.8f));
    }
  }
}

// Courses of stone blocks: a faint joint every 10 pixels of height, staggered every other
// course; 600 is a whole number of courses, so tiling pictures keep the pattern.
float masonry(float x, float y) {
  float course = std::floor(y / 10);
  // Odd courses shift their joints by 11, half the 22-pixel block, which staggers them. floor
  // keeps course numbers consistent for negative y: y -45 is course -5, 5 pixels into it.
  float along = std::fmod(x + (std::fmod(course, 2.0f) != 0 ? 11.0f : 0.0f), 22.0f);
  // Joints are the first 1.2 pixels of each course and of each block, darkened to 0.8. At y 31
  // (course 3, odd) and x 11, along is 0, so that pixel is a joint.
  return y - course * 10 < 1.2f || along < 1.2f ? 0.8f : 1.0f;
}

// An arched stone bridge between two towers, repeated a screen above and below.
void bridge(Canvas& c, float x0, float x1, float y, Paint stone, Paint rim) {
  for (float shift : {-float(kScreenH), 0.0f, float(kScreenH)}) {
    float by = y + shift, mid = (x0 + x1) / 2;
    // The deck runs from by - 4 to by + 26 with an elliptical arch cut from it. The ellipse's top
    // lies at by + 8, and its half-width is 10 short of the half-span, which leaves 10-pixel piers
    // at both ends: for 140 to 420 the arch spans 150 to 410.
    fill(c,
         subtracted(rect(x0, by - 4, x1, by + 26), ellipse(mid, by + 34, (x1 - x0) / 2 - 10, 26)),
         stone);
    // A 2-pixel strip of rim light along the top of the deck.
    fill(c, rect(x0, by - 5, x1, by - 3), with_alpha(rim, 0.7f));
    // Parapet posts 3 wide every 14 pixels, from 12 in at the left end to 6 short of the right
    // end; the rail on the next line joins their tops.
    for (float x = x0 + 12; x < x1 - 6; x += 14) fill(c, rect(x, by - 11, x + 3, by - 4), stone);
    fill(c, rect(x0, by - 11, x1, by - 9), stone);
  }
}

void mist(Canvas& c) {
  // A faint violet veil over everything drawn so far. Alpha is (n - 0.5) * 0.6, capped at 0.16: n
  // 0.7 gives 0.12, and noise at or below 0.5 adds nothing.
  fill(c, rect(0, 0, kScreenW, kScreenH), [](float x, float y) {
    float n = fractal_noise(x / 220, y / 100, 17, 3, 0, 6);
    return rgb(130, 80, 150, std::clamp((n - 0.5f) * 0.6f, 0.0f, 0.16f));
  });
}

}  // namespace

void draw_stars(Canvas& c, Box region, int count, std::uint64_t seed, float wrap_height) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    float x = rng.range(region.x0, region.x1), y = rng.range(region.y0, region.y1);
    float size = rng.uniform(), warmth = rng.uniform();
    Paint colour = mix(rgb(200, 210, 255), rgb(255, 226, 190), warmth);
    // Unwrapped calls draw only the middle copy. Wrapped calls also draw a copy one wrap height
    // above and one below.
    for (float shift : {-wrap_height, 0.0f, wrap_height}) {
      if (shift != 0 && wrap_height == 0) continue;
      float sy = y + shift;
      // Only stars whose size exceeds 0.93 get a halo of radius 4 and a four-pointed glint made of
      // two thin crossed ellipses.
      if (size > 0.93f) {
        fill(c, circle(x, sy, 4), with_alpha(colour, 0.15f));
        fill(c, ellipse(x, sy, 4.5f, 0.6f), with_alpha(colour, 0.7f));
        fill(c, ellipse(x, sy, 0.6f, 4.5f), with_alpha(colour, 0.7f));
      }
      // Every star gets a core that grows with size: size 0.5 gives radius 0.95 at alpha 0.725.
      fill(c, circle(x, sy, 0.5f + size * 0.9f), with_alpha(colour, 0.45f + 0.55f * size));
    }
  }
}

void draw_tower(Canvas& c, float cx, float width, float top, float bottom, const TowerStyle& s) {
  float x0 = cx - width / 2, x1 = cx + width / 2;
  fill(c, rect(x0, top, x1, bottom), [&](float x, float y) {
    // Rim light fades in over the right 22% of the shaft and reaches 60% rim at the right edge; a
    // shaft of width 100 from x0 0 starts it at x 78.
    Paint lit = mix(s.stone, s.rim,
                    std::clamp((x - (x1 - width * 0.22f)) / (width * 0.22f), 0.0f, 1.0f) * 0.6f);
    // Joints are measured from the shaft's left edge, so they fit each tower wherever it stands.
    // They use absolute y, so they keep to the picture's height.
    return scaled(lit, masonry(x - x0, y));
  });
  // The greatest ledge height phase + k * period at or below top: top -50, period 150 and phase 40
  // give -110. The loop runs to bottom + period because windows sit up to 0.7 period above their
  // ledge, so a ledge below the shaft can still own windows inside it.
  float first = std::floor((top - s.phase) / s.period) * s.period + s.phase;
  for (float y = first; y < bottom + s.period; y += s.period) {
    // A ledge with its shadow, then two rows of arched windows above it.
    if (y > top && y < bottom) {
      fill(c, rect(x0 - 5, y - 6, x1 + 5, y), s.stone);
      fill(c, rect(x1 - 2, y - 6, x1 + 5, y), with_alpha(s.rim, 0.5f));
      fill(c, rect(x0, y, x1, y + 5), rgb(0, 0, 0, 0.25f));
    }
    // One column per 26 pixels of width, with at least one: widths 44, 70, 96 and 150 give 1, 2, 3
    // and 5 columns.
    int columns = std::max(1, static_cast<int>(width / 26));
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < columns; ++i) {
        float wx = x0 + width * (i + 0.5f) / columns, wy = y - s.period * (0.3f + 0.4f * row);
        // Windows that reach within 8 pixels of either end of the shaft are skipped.
        if (wy - 8 < top || wy + 8 > bottom) continue;
        // A fixed pattern, the same at every ledge. In the lower row, column 0 (value 0) and
        // column 3 (value 21) stay dark, while column 1 (value 7) is lit.
        bool lit = (i * 7 + row * 5) % 3 != 0;
        Paint glass = lit ? s.window : scaled(s.stone, 0.6f);
        // Lit windows get a glow of radius 11 that fades to nothing at its rim.
        if (lit)
          fill(c, circle(wx, wy, 11),
               radial(wx, wy, 11, with_alpha(s.window, 0.3f), with_alpha(s.window, 0)));
        // The half-width and the corner are both 3.5, so the 7 by 12 pane has fully round ends.
        fill(c, rect(wx - 3.5f, wy - 5, wx + 3.5f, wy + 7, 3.5f), glass);
      }
  }
}

Image backdrop() {
  Canvas c(kScreenW, kScreenH);
  sky(c);
  // Wrapped at the screen height, so stars that cross the top or bottom edge also appear at the
  // other edge.
  draw_stars(c, {0, 0, float(kScreenW), float(kScreenH)}, 260, 99, kScreenH);
  bridge(c, 140, 420, 250, rgb(19, 12, 40), rgb(70, 40, 84));
  bridge(c, 550, 700, 470, rgb(21, 14, 44), rgb(60, 36, 80));
  // Three distant towers, the nearest lit warmest; each runs past both edges, and its
  // ledges keep clear of the picture's own edge.
  draw_tower(c, 712, 44, -50, kScreenH + 50,
             {rgb(24, 16, 48), rgb(60, 36, 80), rgb(170, 96, 70), 150, 40});
  // The periods 150, 200 and 300 each divide 600, so ledges and windows at absolute heights fall
  // in the same places at the top and at the bottom.
  draw_tower(c, 118, 70, -50, kScreenH + 50,
             {rgb(20, 13, 42), rgb(70, 40, 84), rgb(210, 120, 70), 200, 90});
  draw_tower(c, 486, 150, -50, kScreenH + 50,
             {rgb(17, 11, 36), rgb(92, 46, 84), rgb(255, 160, 80), 300, 160});
  // Mist and embers come after the towers, so they lie over them.
  mist(c);
  embers(c, 77);
  return c.opaque();
}

Image lava(LavaLayer layer) {
  bool front = layer == LavaLayer::Front;
  // The Front strip is 50 tall and the Back strip 46. Each gets its own seed for its surface
  // noise, textures and bubbles.
  const int w = 900, h = front ? 50 : 46;
  const std::uint32_t seed = front ? 301 : 302;
  Canvas c(w, h);
  // The surface's depth below the top edge at x: a base of 11 (Front) or 10 (Back), two sine waves
  // totalling up to 6.5 or 5.5 pixels, and up to 1.5 pixels of noise either way.
  auto surface = [=](float x) {
    float wave =
        front ? 4.0f * std::sin(x * 6.2832f / 150) + 2.5f * std::sin(x * 6.2832f / 53 + 1.0f)
              : 3.5f * std::sin(x * 6.2832f / 190 + 2.0f) + 2.0f * std::sin(x * 6.2832f / 67);
    return (front ? 11.0f : 10.0f) + wave + 3 * (value_noise(x / 23, 0, seed) - 0.5f);
  };
  Paint crust = front ? rgb(128, 26, 12) : rgb(96, 16, 14);
  Paint body = front ? rgb(222, 76, 18) : rgb(184, 42, 20);
  Paint hot = front ? rgb(255, 196, 64) : rgb(255, 140, 48);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Depth below the surface at the pixel's centre; pixels above the surface stay uncovered.
      float depth = y + 0.5f - surface(x + 0.5f);
      if (depth < 0) continue;
      float n = fractal_noise(x / 38.0f + y / 60.0f, y / 9.0f, seed, 4);
      // vein peaks at 1 where the noise crosses 0.5, which makes thin ridges.
      float vein = 1 - std::abs(2 * fractal_noise(x / 22.0f, y / 7.0f, seed + 5, 3) - 1);
      // Pure crust shows where n is at most 0.125, and full body colour where n is at least 0.75.
      Paint p = mix(crust, body, std::clamp(n * 1.6f - 0.2f, 0.0f, 1.0f));
      // Only vein above 0.82 turns hot: vein 0.92 gives half.
      p = mix(p, hot, std::clamp((vein - 0.82f) * 5, 0.0f, 1.0f));
      // A pale crest at the surface: 0.9 of the crest colour at depth 0, fading to none by depth
      // 3.5.
      p = mix(p, rgb(255, 238, 150), std::clamp(1 - depth / 3.5f, 0.0f, 1.0f) * 0.9f);
      // Lava deeper than 18 pixels darkens, by up to 35% at depth 48.
      p = scaled(p, 1 - 0.35f * std::clamp((depth - 18) / 30, 0.0f, 1.0f));
      // A coverage of depth + 0.5 softens the surface edge: depth 0 is half covered, and depth 0.5
      // or more is fully covered.
      c.blend(x, y, p, std::clamp(depth + 0.5f, 0.0f, 1.0f));
    }
  Rng rng(seed);
  // Sixteen bubbles, kept 10 pixels from the sides and placed 3 + r to 16 pixels below the
  // surface. Each is a 1-pixel hot ring with a small highlight up and to the left.
  for (int i = 0; i < 16; ++i) {
    float x = rng.range(10, w - 10), r = rng.range(1.5f, 3.5f),
          y = surface(x) + rng.range(r + 3, 16);
    fill(c, ring(circle(x, y, r), 1.0f), with_alpha(hot, 0.9f));
    fill(c, circle(x - r / 3, y - r / 3, r / 3), rgb(255, 246, 200, 0.9f));
  }
  return c.keyed();
}

}  // namespace datagen
