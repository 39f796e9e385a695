// Signed distance shapes and their rasterisation.
#include "tools/datagen/shape.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// The smallest box that holds both boxes.
Box merged(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

Shape circle(float cx, float cy, float r) {
  // The exact distance to the circle.
  return {[=](float x, float y) { return length(x - cx, y - cy) - r; },
          {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  // The distance in units of the radii, scaled by the smaller radius. It is exact for a circle.
  // Along the longer axis it is smaller than the true distance, so the edge blurs more widely
  // there: about 7.5 pixels along x for the glints with rx 4.5 and ry 0.6.
  float scale = std::min(rx, ry);
  return {[=](float x, float y) { return (length((x - cx) / rx, (y - cy) / ry) - 1) * scale; },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape rect(float x0, float y0, float x1, float y1, float corner) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The box shrunk by corner; subtracting corner from its distance gives rounded corners of that
  // radius, and corner 0 leaves them sharp.
  float hx = (x1 - x0) / 2 - corner, hy = (y1 - y0) / 2 - corner;
  return {[=](float x, float y) {
            float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
            // Outside, this is the distance to the nearest point of the shrunk box; inside, it is
            // the negative distance to its nearest side.
            return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                   std::min(std::max(qx, qy), 0.0f) - corner;
          },
          {x0, y0, x1, y1}};
}

Shape capsule(float ax, float ay, float bx, float by, float r) {
  return {[=](float x, float y) {
            float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
            float len2 = dx * dx + dy * dy;
            // t is the nearest point's position along the segment, clamped to its ends. A
            // zero-length segment makes a circle at a.
            float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            return length(px - dx * t, py - dy * t) - r;
          },
          {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}};
}

Shape polygon(std::vector<std::pair<float, float>> pts) {
  // pts must hold at least one point; the box is the extent of the points.
  Box box{pts[0].first, pts[0].second, pts[0].first, pts[0].second};
  for (auto [x, y] : pts) box = merged(box, {x, y, x, y});
  return {[pts](float x, float y) {
            float best = 1e30f;
            bool inside = false;
            // j trails i, so the last pair is the closing edge from the last point back to the
            // first.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              auto [ax, ay] = pts[j];
              auto [bx, by] = pts[i];
              float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
              float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
              best = std::min(best, length(wx - ex * t, wy - ey * t));
              // An even-odd test: the point is inside when a ray to its right crosses an odd
              // number of edges. The half-open comparison counts a vertex on the ray only once.
              if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
            }
            return inside ? -best : best;
          },
          box};
}

Shape intersected(Shape a, Shape b) {
  Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
          std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
  // Inside only where both shapes are inside; the box is their overlap.
  return {[a, b](float x, float y) { return std::max(a.distance(x, y), b.distance(x, y)); }, box};
}

Shape subtracted(Shape a, Shape cut) {
  // Inside a and outside cut; a's box still bounds the result.
  return {[a, cut](float x, float y) { return std::max(a.distance(x, y), -cut.distance(x, y)); },
          a.bounds};
}

Shape grown(Shape s, float by) {
  Box b = s.bounds;
  return {[s, by](float x, float y) { return s.distance(x, y) - by; },
          {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}};
}

Shape ring(Shape s, float width) {
  Box b = s.bounds;
  float half = width / 2;
  // The distance to the edge minus half the width, so the band covers both sides of the edge.
  return {[s, half](float x, float y) { return std::abs(s.distance(x, y)) - half; },
          {b.x0 - half, b.y0 - half, b.x1 + half, b.y1 + half}};
}

void fill(Canvas& canvas, const Shape& shape, const Shader& shader) {
  const Box& b = shape.bounds;
  // The pixels the box touches, plus one extra on each side for the anti-aliased fringe, clamped
  // to the canvas.
  int x0 = std::max(0, static_cast<int>(std::floor(canvas.pixel_x(b.x0))) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(canvas.pixel_y(b.y0))) - 1);
  int x1 = std::min(canvas.width() - 1, static_cast<int>(std::ceil(canvas.pixel_x(b.x1))) + 1);
  int y1 = std::min(canvas.height() - 1, static_cast<int>(std::ceil(canvas.pixel_y(b.y1))) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float cx = canvas.art_x(x + 0.5f), cy = canvas.art_y(y + 0.5f);
      // Distance in art units times scale gives pixels. A pixel on the edge is half covered, and
      // one 0.5 pixel inside is fully covered: 0.25 pixel inside gives 0.75.
      float coverage = std::clamp(0.5f - shape.distance(cx, cy) * canvas.scale(), 0.0f, 1.0f);
      // The shader runs only on covered pixels.
      if (coverage > 0) canvas.blend(x, y, shader(cx, cy), coverage);
    }
}

void fill(Canvas& canvas, const Shape& shape, Paint paint) {
  fill(canvas, shape, [paint](float, float) { return paint; });
}

Shader vertical(float y0, Paint top, float y1, Paint bottom) {
  // The blend factor is 0 at y0 and 1 at y1.
  return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Shader radial(float cx, float cy, float r, Paint centre, Paint edge) {
  // The blend factor is the distance from the centre divided by r.
  return [=](float x, float y) { return mix(centre, edge, length(x - cx, y - cy) / r); };
}

}  // namespace datagen
