// Anti-aliased shapes as signed distance functions, filled with a paint or a shader.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "tools/datagen/image.h"

namespace datagen {

struct Box {
  float x0, y0, x1, y1;
};

// Distance from a point to the shape's edge: negative inside. The box bounds the inside.
struct Shape {
  std::function<float(float, float)> distance;
  Box bounds;
};

using Shader = std::function<Paint(float x, float y)>;

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape rect(float x0, float y0, float x1, float y1, float corner = 0);
Shape capsule(float ax, float ay, float bx, float by, float r);  // thick round-ended line
Shape polygon(std::vector<std::pair<float, float>> points);
Shape intersected(Shape a, Shape b);
Shape subtracted(Shape a, Shape cut);
Shape grown(Shape s, float by);    // negative shrinks
Shape ring(Shape s, float width);  // a band of the given width along the edge

// Each pixel (centre at +0.5) is covered by the part of it inside the shape.
void fill(Canvas& canvas, const Shape& shape, const Shader& shader);
void fill(Canvas& canvas, const Shape& shape, Paint paint);

// Vertical and radial gradients as shaders.
Shader vertical(float y0, Paint top, float y1, Paint bottom);
Shader radial(float cx, float cy, float r, Paint centre, Paint edge);

}  // namespace datagen
