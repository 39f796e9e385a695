// Menu, credits and records screens over one shared dusk landscape: a volcano with the
// lit tower on its peak, under a violet sky that warms towards the horizon.
#include "tools/datagen/screens.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/noise.h"
#include "tools/datagen/scenery.h"
#include "tools/datagen/shape.h"
#include "tools/datagen/text.h"

namespace datagen {

namespace {

// Each background is one 800 by 600 screen.
constexpr float kW = 800, kH = 600;
// Cream is used for text and ember orange for headings.
constexpr Paint kCream = rgb(246, 234, 212);
constexpr Paint kEmber = rgb(255, 164, 64);

// A vertical gradient, linear between neighbouring stops: y 480 lies halfway from 420 to 540 and
// gets the mean of those two colours. Below the last stop (600), the last colour is returned.
Paint sky_at(float y) {
  static const std::pair<float, Paint> stops[] = {{0, rgb(14, 9, 36)},
                                                  {250, rgb(46, 26, 86)},
                                                  {420, rgb(112, 50, 104)},
                                                  {540, rgb(214, 96, 66)},
                                                  {600, rgb(240, 140, 70)}};
  for (int i = 0; i < 4; ++i)
    if (y <= stops[i + 1].first)
      return mix(stops[i].second, stops[i + 1].second,
                 (y - stops[i].first) / (stops[i + 1].first - stops[i].first));
  return stops[4].second;
}

float ridge(float x, float base, float height, std::uint32_t seed) {
  // The ridge line's y at x: base minus height times noise, so more noise raises the line up the
  // screen.
  return base - height * fractal_noise(x / 90, 0.5f, seed, 4);
}

// Draws back to front, so later layers cover earlier ones: sky, stars, moon, far range, volcano,
// lava streams, lake, then the tower. tower_x moves the volcano, the moon and the tower together.
void landscape(Canvas& c, float tower_x) {
  fill(c, rect(0, 0, kW, kH), [](float, float y) { return sky_at(y); });
  // Stars only in the upper 330 pixels, with no wrapping.
  draw_stars(c, {0, 0, kW, 330}, 150, 5);
  // The moon sits 110 pixels left of the tower, at y 110.
  float mx = tower_x - 110, my = 110;
  fill(c, circle(mx, my, 95), radial(mx, my, 95, rgb(255, 200, 170, 0.22f), rgb(255, 200, 170, 0)));
  // A crescent: the disc minus a slightly smaller disc shifted 13 right and 9 up.
  fill(c, subtracted(circle(mx, my, 34), circle(mx + 13, my - 9, 30)), rgb(250, 216, 198));
  // Far range, then the volcano under the tower.
  fill(c, rect(0, 300, kW, kH), [](float x, float y) {
    // Below the ridge, the far range; above it, a zero-alpha paint that leaves the sky as it is.
    return y > ridge(x, 470, 70, 41) ? rgb(70, 32, 74) : rgb(0, 0, 0, 0);
  });
  auto slope = [tower_x](float x) {
    // The volcano's flank: y 400 at the tower, falling away with distance to the power 1.3. 150
    // pixels away gives 455; 300 away gives about 535.
    return 400 + std::pow(std::abs(x - tower_x) / 150, 1.3f) * 55;
  };
  fill(c, rect(0, 380, kW, kH), [&](float x, float y) {
    // Up to 5 pixels of noise either way roughen the flank, and the ground darkens over the 80
    // pixels below it.
    float top = slope(x) + 10 * (value_noise(x / 25, 0, 43) - 0.5f);
    if (y < top) return rgb(0, 0, 0, 0);
    return mix(rgb(44, 20, 44), rgb(26, 12, 28), (y - top) / 80);
  });
  // A lava stream down each flank. Seven points sit 28 apart starting 20 out, jittered up to 8
  // sideways and placed 6 below the flank line. A wide faint glow and a thin bright core join
  // them.
  for (float side : {-1.0f, 1.0f}) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= 6; ++i) {
      float x = tower_x + side * (20 + i * 28) + 8 * std::sin(i * 1.7f);
      pts.push_back({x, slope(x) + 6});
    }
    for (std::size_t i = 1; i < pts.size(); ++i) {
      fill(c, capsule(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 7),
           rgb(255, 110, 40, 0.18f));
      fill(c, capsule(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 2.2f),
           rgb(255, 170, 60));
    }
  }
  fill(c, rect(0, 548, kW, kH), [](float x, float y) {
    // A rippling value between 0 and 1 that shifts the lake's colour.
    float glow = 0.5f + 0.5f * std::sin(x / 23 + std::sin(x / 61) * 2);
    // Yellow at the lake's top turns red 30 pixels down. Where glow is high, the colour is up to
    // 0.3 further towards red.
    return mix(rgb(255, 190, 80), rgb(196, 48, 20),
               std::clamp((y - 548) / 30 + 0.3f * glow, 0.0f, 1.0f));
  });
  // An orange haze along the lake's shore, from invisible at y 530 to alpha 0.45 at y 552.
  fill(c, rect(0, 530, kW, 552),
       vertical(530, rgb(255, 120, 40, 0), 552, rgb(255, 140, 50, 0.45f)));
  // The tower on the peak, with battlements and a spire.
  TowerStyle style{rgb(38, 24, 56), rgb(150, 74, 86), rgb(255, 186, 90), 90, 0};
  // The shaft's foot at 412 lies below the flank line at the tower (400, give or take 5), so no
  // gap shows under it.
  draw_tower(c, tower_x, 96, 84, 412, style);
  // Five merlons 12 wide every 24 pixels, spanning tower_x - 54 to tower_x + 54; the band on the
  // next line joins their feet.
  for (int i = 0; i < 5; ++i)
    fill(c, rect(tower_x - 54 + i * 24, 64, tower_x - 42 + i * 24, 86), style.stone);
  fill(c, rect(tower_x - 56, 78, tower_x + 56, 92), style.stone);
  // A spire from y 66 up to its point at y 6, with a beacon below the point at y 40.
  fill(c, polygon({{tower_x - 30, 66}, {tower_x, 6}, {tower_x + 30, 66}}),
       vertical(6, rgb(90, 46, 70), 66, rgb(40, 24, 50)));
  fill(c, circle(tower_x, 40, 12), rgb(255, 170, 70, 0.25f));
  fill(c, circle(tower_x, 40, 4.5f), rgb(255, 220, 140));
}

TextStyle title_style(int size) {
  TextStyle s = text_style(Face::SerifBold, size, kCream);
  s.outline = rgb(44, 10, 22);
  // The outline and the effects grow with size, and the outline is at least 3. Size 150 gives
  // outline 4, glow radius 16 and shadow 8; size 100 gives 3, 11 and 6.
  s.outline_width = std::max(3, size / 36);
  s.glow = rgb(255, 110, 40, 0.55f);
  s.glow_radius = size / 9;
  s.shadow_offset = size / 24 + 2;
  return s;
}

void title(Canvas& c, int size, int left, int top, bool centred) {
  TextStyle s = title_style(size);
  float height = size * 1.1f;
  s.fill_shader = [=](float, float y) {
    // t runs from 0 at 0.2 size below top to 1 a further 0.88 size down, going yellow, orange at
    // 0.5, deep red at 1. For size 150 at top -6, that is y 24 to 156.
    float t = (y - top - size * 0.2f) / (height * 0.8f);
    return t < 0.5f ? mix(rgb(255, 240, 150), rgb(255, 150, 40), t * 2)
                    : mix(rgb(255, 150, 40), rgb(196, 36, 22), t * 2 - 1);
  };
  // Centred titles are given x 400, the middle of the screen, as left.
  if (centred)
    draw_text_centred(c, s, left, top, "Zuvo");
  else
    draw_text(c, s, left, top, "Zuvo");
}

// Body text with a thin dark outline, so it reads over the landscape.
TextStyle plain(int size, Paint colour, Face face = Face::SansBold) {
  TextStyle s = text_style(face, size, colour);
  s.outline = rgb(20, 10, 30, 0.8f);
  s.outline_width = 2;
  return s;
}

void panel(Canvas& c, Box b, Paint inside, Paint frame) {
  // A drop shadow offset 6 right and 8 down, a darker outer edge, the frame band 3 pixels in and
  // the inside 7 pixels in. The corner radii shrink with each inset.
  fill(c, rect(b.x0 + 6, b.y0 + 8, b.x1 + 6, b.y1 + 8, 16), rgb(0, 0, 0, 0.35f));
  fill(c, rect(b.x0, b.y0, b.x1, b.y1, 16), scaled(frame, 0.45f));
  fill(c, rect(b.x0 + 3, b.y0 + 3, b.x1 - 3, b.y1 - 3, 13), frame);
  fill(c, rect(b.x0 + 7, b.y0 + 7, b.x1 - 7, b.y1 - 7, 10), inside);
}

void trophy(Canvas& c, float cx, float top) {
  Paint gold = rgb(240, 184, 60);
  Shader shine = [=](float x, float) {
    // Brightest (1.3) at x = cx - 12, dimming by 0.01 per pixel away from there: 0.7 at cx + 48.
    return scaled(gold, 1.3f - 0.6f * std::abs(x - cx + 12) / 60);
  };
  // A warm glow behind the whole trophy.
  fill(c, circle(cx, top + 70, 120),
       radial(cx, top + 70, 120, rgb(255, 200, 100, 0.22f), rgb(255, 200, 100, 0)));
  for (float side : {-1.0f, 1.0f}) {
    // Handles on both sides: a dark ring 9 wide under a gold ring 6 wide on the same ellipse.
    fill(c, ring(ellipse(cx + side * 58, top + 48, 22, 28), 9), rgb(60, 30, 20));
    fill(c, ring(ellipse(cx + side * 58, top + 48, 22, 28), 6), shine);
  }
  // The cup. The ellipse spans top - 72 to top + 112, and the rectangle keeps only top + 8 and
  // below; the rectangle is wider than the ellipse, so the sides stay round.
  Shape bowl =
      intersected(ellipse(cx, top + 20, 62, 92), rect(cx - 70, top + 8, cx + 70, top + 112));
  // A dark outline 3 wide first, then the cup over it.
  fill(c, grown(bowl, 3), rgb(60, 30, 20));
  fill(c, bowl, shine);
  // The rim and the dark opening inside it.
  fill(c, ellipse(cx, top + 10, 62, 10), scaled(gold, 0.55f));
  fill(c, ellipse(cx, top + 12, 56, 7), rgb(90, 46, 24));
  // Stem, collar and plinth, running from top + 110 down to top + 200.
  fill(c, rect(cx - 12, top + 110, cx + 12, top + 150), shine);
  fill(c, rect(cx - 40, top + 148, cx + 40, top + 166, 4), shine);
  fill(c, rect(cx - 60, top + 166, cx + 60, top + 200, 5),
       vertical(top + 166, rgb(110, 96, 130), top + 200, rgb(60, 50, 80)));
  // A gem in three layers from dark to light, then a streak of light on the cup's left side.
  fill(c, ellipse(cx, top + 56, 16, 20), rgb(120, 10, 30));
  fill(c, ellipse(cx - 3, top + 52, 11, 14), rgb(226, 40, 60));
  fill(c, ellipse(cx - 7, top + 46, 4, 5), rgb(255, 200, 210));
  fill(c, capsule(cx - 40, top + 30, cx - 34, top + 80, 3), rgb(255, 250, 220, 0.6f));
}

}  // namespace

Image menu_background() {
  Canvas c(kW, kH);
  landscape(c, 640);
  title(c, 150, 40, -6, false);
  TextStyle tagline = plain(22, kCream);
  draw_text(c, tagline, 60, 160, "Bounce up the burning tower!");
  // The light strip covers y 575 to 600. A 3-pixel dark line sits above it, and a 1.5-pixel gold
  // edge is drawn over its top.
  fill(c, rect(0, 575, kW, kH), vertical(575, rgb(244, 234, 214), 600, rgb(224, 210, 186)));
  fill(c, rect(0, 572, kW, 575), rgb(84, 52, 46));
  fill(c, rect(0, 575, kW, 576.5f), rgb(240, 190, 100));
  return c.opaque();
}

Image credits_background() {
  Canvas c(kW, kH);
  landscape(c, 730);
  title(c, 100, 400, -4, true);
  draw_text_centred(c, plain(26, kCream), 400, 112, "Made by the Zuvo team");
  // A dark translucent panel that holds the credits text.
  panel(c, {70, 162, 730, 482}, rgb(18, 10, 38, 0.86f), rgb(214, 150, 70));
  TextStyle heading = plain(22, kEmber);
  TextStyle line = plain(17, kCream, Face::Sans);
  draw_text(c, heading, 100, 184, "Built with");
  // True of every build: SDL2 only on Linux, FreeType only where the letters are made.
  const char* libraries[] = {"C++20 and our own engine", "SDL2 - window and sound on Linux",
                             "FreeType - letters, made at build", "The DejaVu fonts"};
  for (int i = 0; i < 4; ++i) draw_text(c, line, 100, 220 + 30 * i, libraries[i]);
  draw_text(c, heading, 420, 184, "Controls");
  const char* controls[] = {"Mouse - steer the figure", "Left button - press buttons",
                            "Esc - quit the game",      "M - menu after a run",
                            "N - start a new run",      "A to Z, Backspace, Enter -",
                            "   your name for a record"};
  // The seven control lines end at y 400, in the right column clear of the text at x 100.
  for (int i = 0; i < 7; ++i) draw_text(c, line, 420, 220 + 30 * i, controls[i]);
  draw_text(c, heading, 100, 370, "How to play");
  draw_text(c, line, 100, 406, "Land on the floors to bounce higher.");
  draw_text(c, line, 100, 436, "Climb fast, floors turn precious - don't fall into the lava!");
  return c.opaque();
}

Image records_background() {
  Canvas c(kW, kH);
  landscape(c, 720);
  title(c, 100, 400, -4, true);
  // x 550 is the panel's middle, (355 + 745) / 2.
  draw_text_centred(c, plain(34, kEmber), 550, 180, "Hall of Records");
  panel(c, {355, 235, 745, 440}, rgb(246, 236, 214), rgb(170, 108, 52));
  // Two rule lines inside the panel, spanning its inner part from x 362 to 738, 7 pixels in from
  // each side.
  fill(c, rect(362, 302, 738, 303.5f), rgb(190, 160, 120, 0.6f));
  fill(c, rect(362, 362, 738, 363.5f), rgb(190, 160, 120, 0.6f));
  // The trophy stands left of the panel.
  trophy(c, 190, 236);
  return c.opaque();
}

}  // namespace datagen
