// Button, hover flame and pointer shape.
#include "tools/datagen/widgets.h"

#include <algorithm>

#include "tools/datagen/noise.h"
#include "tools/datagen/shape.h"

namespace datagen {

// Each fill is inset further than the last: dark border, gradient bevel, grainy face, thin inner
// ring, highlight and shadow strips, then the four rivets on top.
Image button_face() {
  constexpr float w = 220, h = 60;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  fill(c, rect(0.5f, 0.5f, w - 0.5f, h - 0.5f, 14), rgb(28, 18, 36));
  fill(c, rect(2, 2, w - 2, h - 2, 12.5f), vertical(2, rgb(236, 178, 84), h - 2, rgb(150, 84, 40)));
  // The stone face: mid-dark violet, so black and yellow captions both stand out on it.
  fill(c, rect(5, 5, w - 5, h - 5, 10), [](float x, float y) {
    float grain = fractal_noise(x * 0.08f, y * 0.12f, 181, 3);
    // The shade runs from 0 at the face's top edge (y = 5) to 1 at its bottom edge (y = 55).
    Paint face = mix(rgb(128, 112, 168), rgb(92, 80, 132), (y - 5) / 50);
    return scaled(face, 0.92f + 0.16f * grain);
  });
  fill(c, ring(rect(5.5f, 5.5f, w - 5.5f, h - 5.5f, 9.5f), 1.2f), rgb(40, 28, 60, 0.7f));
  fill(c, rect(10, 7, w - 10, 10, 1.5f), rgb(255, 250, 240, 0.22f));
  fill(c, rect(10, h - 10, w - 10, h - 7, 1.5f), rgb(20, 10, 30, 0.25f));
  // Rivets sit 14 pixels in from each corner: a dark disc under a smaller bright one nudged 0.4
  // pixels up and left as a highlight.
  for (float x : {14.0f, w - 14})
    for (float y : {14.0f, h - 14}) {
      fill(c, circle(x, y, 2.6f), rgb(70, 40, 30));
      fill(c, circle(x - 0.4f, y - 0.4f, 1.8f), rgb(240, 190, 100));
    }
  return c.keyed();
}

// The flame is painted three times from the same lambda: a grown dark copy as outline, the full
// flame, then a narrower inner flame, with a pale ellipse near the base.
Image hover_marker() {
  constexpr float w = 36, h = 40;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  // The tip is at (cx + lean, tip_y) and the base lies one pixel above `base`; half_width sets how
  // wide the lower part spreads.
  auto flame = [](float cx, float base, float half_width, float tip_y, float lean) {
    return polygon({{cx - half_width, base - 6},
                    {cx - half_width * 0.7f, base - 16},
                    {cx + lean * 0.5f - 2, tip_y + 10},
                    {cx + lean, tip_y},
                    {cx + half_width * 0.6f, base - 18},
                    {cx + half_width, base - 7},
                    {cx + half_width * 0.7f, base - 1},
                    {cx - half_width * 0.7f, base - 1}});
  };
  fill(c, grown(flame(18, 38, 13, 2, 3), 1.6f), rgb(40, 14, 20));
  fill(c, flame(18, 38, 13, 2, 3), vertical(2, rgb(255, 190, 60), 38, rgb(214, 52, 24)));
  fill(c, flame(18, 38, 8, 13, 1), vertical(13, rgb(255, 236, 130), 38, rgb(250, 140, 40)));
  fill(c, ellipse(18, 31, 4, 5), rgb(255, 250, 210));
  return c.keyed();
}

Image pointer_shape() { return Image(3, 3, {20, 20, 28}); }

}  // namespace datagen
