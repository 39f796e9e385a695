// Figure poses, drawn facing right and mirrored for the left-facing ones, so both sides
// match pixel for pixel.
#include "tools/datagen/figure.h"

#include "tools/datagen/shape.h"

namespace datagen {

namespace {

// Canvas of every pose; the body is centred on x = 30, the middle of the width.
constexpr int kWidth = 60, kHeight = 112;
constexpr Paint kInk = rgb(24, 18, 44);
constexpr Paint kSkinLight = rgb(132, 226, 224);
constexpr Paint kSkinDark = rgb(28, 120, 150);
constexpr Paint kLimb = rgb(52, 160, 178);
constexpr Paint kShoe = rgb(176, 62, 38);
constexpr Paint kShoeDark = rgb(96, 32, 30);

enum class Motion { Falling, Rising, Front };

// Every part gets a dark rim first, so parts read as separate, inked shapes.
void inked(Canvas& c, const Shape& s, const Shader& shader, float rim = 1.5f) {
  // Filling the shape grown by `rim` in ink first leaves a ring of that width once the shape
  // itself is painted over it.
  fill(c, grown(s, rim), kInk);
  fill(c, s, shader);
}

void inked(Canvas& c, const Shape& s, Paint p, float rim = 1.5f) {
  // Wraps the flat paint in a shader that ignores position.
  inked(
      c, s, [p](float, float) { return p; }, rim);
}

void flame_tuft(Canvas& c, Motion m) {
  // When rising, three tips shift 4 pixels left, behind the right-facing flight, and the tallest
  // tip drops from y 5 to 12.
  float lean = m == Motion::Rising ? -4.0f : 0.0f;
  float top = m == Motion::Rising ? 12.0f : 5.0f;
  Shape tuft = polygon({{19, 38},
                        {17, 26},
                        {22 + lean, 16},
                        {23, 25},
                        {29 + lean, top},
                        {33, 19},
                        {38 + lean, 12},
                        {39, 24},
                        {43, 30},
                        {41, 38}});
  inked(c, tuft, vertical(top, rgb(255, 236, 120), 36, rgb(238, 92, 26)));
  // The lighter inner flame reuses `lean` and `top` so its tip follows the outer tuft's.
  fill(c, polygon({{25, 36}, {25, 28}, {29 + lean, top + 9}, {32, 25}, {36, 21}, {36, 36}}),
       rgb(255, 206, 84));
}

void arm(Canvas& c, float sx, float sy, float hx, float hy) {
  // The hand is painted after the limb, so its rim overlaps the capsule's end.
  inked(c, capsule(sx, sy, hx, hy, 3.6f), kLimb);
  inked(c, circle(hx, hy, 4.6f), kSkinLight);
}

void legs(Canvas& c, Motion m) {
  // Rising bends each leg: the knee sits 5 pixels left of its hip.
  float knee = m == Motion::Rising ? 5.0f : 0.0f;
  for (float hip : {23.0f, 37.0f}) {
    // Side views set the ankle 1.5 pixels forward; the front view keeps it under the hip.
    float ankle = hip + (m == Motion::Front ? 0.0f : 1.5f);
    inked(c, capsule(hip, 78, hip - knee, 90, 4.0f), kLimb);
    inked(c, capsule(hip - knee, 90, ankle, 99, 4.0f), kLimb);
  }
  for (float foot : {23.0f, 41.0f}) {
    // The front view moves both shoes 2 pixels left, to 21 and 39, symmetric about x = 30; side
    // views keep the front shoe forward at 41.
    float x = m == Motion::Front ? foot - 2 : foot;
    inked(c, ellipse(x, 104, 8.5f, 4.8f), vertical(99, kShoe, 109, kShoeDark));
    fill(c, ellipse(x - 2, 101.5f, 4, 1.6f), rgb(236, 140, 96, 0.8f));
  }
}

void body(Canvas& c) {
  // The ellipse spans x 8 to 52 and y 32 to 82, covering the hips at y 78 and the tuft's base near
  // y 38.
  inked(c, ellipse(30, 57, 22, 25), radial(23, 45, 34, kSkinLight, kSkinDark), 1.8f);
  fill(c, ellipse(31, 68, 13, 10), rgb(196, 242, 228, 0.55f));
  fill(c, ellipse(21, 41, 6, 3.5f), rgb(236, 255, 250, 0.6f));
}

void face(Canvas& c, Motion m) {
  // Pupils turn 2.5 pixels toward the facing in side views, and 2.5 up when rising, down
  // otherwise.
  float look_x = m == Motion::Front ? 0 : 2.5f, look_y = m == Motion::Rising ? -2.5f : 2.5f;
  // Side views move eyes, cheeks and mouth 2.5 pixels toward the facing.
  float shift = m == Motion::Front ? 0 : 2.5f;
  for (float ex : {23.5f + shift, 37.0f + shift}) {
    inked(c, ellipse(ex, 51, 6.2f, 7.6f), rgb(250, 250, 244), 1.2f);
    fill(c, circle(ex + look_x, 51 + look_y, 3.4f), kInk);
    fill(c, circle(ex + look_x - 1.2f, 51 + look_y - 1.4f, 1.2f), rgb(255, 255, 255));
  }
  for (float cx : {18.0f + shift, 43.0f + shift})
    fill(c, ellipse(cx, 62, 4, 2.4f), rgb(236, 124, 112, 0.65f));
  float mx = 30 + shift;
  if (m == Motion::Rising) {
    // Keeping only the part of the ring below y 64 leaves the ellipse's lower arc as a smile.
    Shape smile = intersected(ring(ellipse(mx, 63, 6, 5), 2.2f), rect(mx - 8, 64, mx + 8, 70));
    fill(c, smile, kInk);
  } else {
    inked(c, ellipse(mx, 68, 3.4f, 4.2f), rgb(120, 30, 44), 1.2f);
  }
}

Image mirrored(const Image& img) {
  // Copying first gives `out` the same size; each pixel then takes the one equally far from the
  // opposite edge, so x = 0 takes x = 59 at width 60.
  Image out = img;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) out.at(x, y) = img.at(img.width - 1 - x, y);
  return out;
}

// Order is depth: later parts paint over earlier ones, so tuft, legs and the rising back arm sit
// behind the body, and the face and front arms in front.
void paint_facing_right(Canvas& c, Motion m) {
  flame_tuft(c, m);
  legs(c, m);
  if (m == Motion::Rising) arm(c, 15, 62, 7, 80);  // the back arm sweeps down behind
  body(c);
  face(c, m);
  switch (m) {
    case Motion::Falling:
      arm(c, 12, 56, 7, 31);
      arm(c, 48, 56, 53, 31);
      break;
    case Motion::Rising:  // the front arm reaches up the way it flies
      arm(c, 50, 62, 53.5f, 31);
      break;
    case Motion::Front:
      arm(c, 11, 58, 7, 42);
      arm(c, 49, 58, 53, 42);
      break;
  }
}

Image facing_right(Motion m) {
  Canvas c(kWidth, kHeight);
  paint_facing_right(c, m);
  // Only this path keys the canvas; figure_paint_rising paints the same parts without it.
  return c.keyed();
}

}  // namespace

Image figure(Pose pose) {
  switch (pose) {
    case Pose::FallingRight: return facing_right(Motion::Falling);
    // Left-facing poses are the right-facing painting flipped, never painted separately.
    case Pose::FallingLeft: return mirrored(facing_right(Motion::Falling));
    case Pose::RisingRight: return facing_right(Motion::Rising);
    case Pose::RisingLeft: return mirrored(facing_right(Motion::Rising));
    case Pose::Diving: return facing_right(Motion::Front);
  }
  // Reached only for a value outside the enumerators; the image is empty.
  return {};
}

void figure_paint_rising(Canvas& canvas) { paint_facing_right(canvas, Motion::Rising); }

Image landing_shape() {
  // Covers the inked soles of both facings (shoes at 23 and 41, mirrored at 19 and 37).
  Canvas c(kWidth, 8);
  // Spans x 9 to 51: the mirrored shoe at 19 reaches 19 - 8.5 - 1.5 = 9 with its rim, the shoe at
  // 41 reaches 41 + 8.5 + 1.5 = 51.
  fill(c, rect(9, 0, 51, 8, 2), rgb(70, 40, 36));
  return c.keyed();
}

}  // namespace datagen
