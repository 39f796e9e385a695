// GDI lines, pixels, rectangles and ellipses.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_private.h"
#include "platform/ddraw/pixel_codec_private.h"

namespace {
// A shape is a run of covered pixels per row: x0 <= x < x1 for rows top <= y < bottom.
// Its outline is every covered pixel with an uncovered 4-neighbour; the pen paints the
// outline, the brush the rest.
struct Span {
  int x0, x1;
};

void paint_shape(const DeviceContext& dc, int top, const Span* rows, int count) {
  const PixelFormat& format = dc.target.format;
  std::uint32_t pen = pixel_from_colour(format, dc.pen_colour);
  std::uint32_t brush = pixel_from_colour(format, dc.brush_colour);
  // Spans are held to one pixel beyond the target on either side, which paints the same.
  auto row = [&](int i) {
    if (i < 0 || i >= count) return Span{0, 0};
    const int limit = dc.target.width + 1;
    return Span{std::clamp(rows[i].x0, -1, limit), std::clamp(rows[i].x1, -1, limit)};
  };
  for (int i = 0; i < count; ++i) {
    Span here = row(i), above = row(i - 1), below = row(i + 1);
    // Inside where the rows above and below cover the pixel too, less the row's two ends.
    int inner0 = std::max({here.x0 + 1, above.x0, below.x0});
    int inner1 = std::min({here.x1 - 1, above.x1, below.x1});
    int y = top + i;
    if (inner0 >= inner1) {
      if (dc.pen_visible) gdi_paint_span(dc, here.x0, here.x1, y, pen, dc.rop2);
      continue;
    }
    if (dc.pen_visible) {
      gdi_paint_span(dc, here.x0, inner0, y, pen, dc.rop2);
      gdi_paint_span(dc, inner1, here.x1, y, pen, dc.rop2);
    }
    if (dc.brush_visible) gdi_paint_span(dc, inner0, inner1, y, brush, dc.rop2);
  }
}

// Normalises a box; false when it covers no pixel.
bool box_order(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return left < right && top < bottom;
}

// A column computed in floating point, held to int's range.
int column(double x) { return static_cast<int>(std::clamp(x, double{INT_MIN}, double{INT_MAX})); }

// Rows beyond the target's first and last neighbours need no spans.
int clip_top(int top) { return std::max(top, -1); }
int clip_bottom(const DeviceContext& dc, int bottom) {
  return std::min(bottom, dc.target.height + 1);
}
}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* old_position) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc) return FALSE;
  if (old_position) *old_position = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc) return FALSE;
  int x0 = dc->position.x, y0 = dc->position.y;
  dc->position = POINT{x, y};
  if (!dc->pen_visible) return TRUE;
  std::uint32_t pen = pixel_from_colour(dc->target.format, dc->pen_colour);
  // Bresenham along the major axis, the end point left out.
  int dx = std::abs(x - x0), dy = std::abs(y - y0);
  int step_x = x0 < x ? 1 : -1, step_y = y0 < y ? 1 : -1;
  int error = dx - dy;
  for (int n = std::max(dx, dy); n > 0; --n) {
    gdi_paint_span(*dc, x0, x0 + 1, y0, pen, dc->rop2);
    int twice = 2 * error;
    if (twice > -dy) error -= dy, x0 += step_x;
    if (twice < dx) error += dx, y0 += step_y;
  }
  return TRUE;
}

BOOL SetPixelV(HDC handle, int x, int y, COLORREF colour) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc) return FALSE;
  gdi_paint_span(*dc, x, x + 1, y, pixel_from_colour(dc->target.format, colour & 0xFFFFFF),
                 R2_COPYPEN);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc) return FALSE;
  if (!box_order(left, top, right, bottom)) return TRUE;
  int first = clip_top(top), end = clip_bottom(*dc, bottom);
  std::vector<Span> rows(std::max(end - first, 0), Span{left, right});
  paint_shape(*dc, first, rows.data(), static_cast<int>(rows.size()));
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc) return FALSE;
  if (!box_order(left, top, right, bottom)) return TRUE;
  // A pixel is covered when its centre lies inside the ellipse inscribed in the box.
  const double l = left, t = top, r = right, b = bottom;  // sums and sizes may pass int's range
  double centre_x = (l + r) / 2.0, centre_y = (t + b) / 2.0;
  double radius_x = (r - l) / 2.0, radius_y = (b - t) / 2.0;
  std::vector<Span> rows;
  int first = clip_top(top), end = clip_bottom(*dc, bottom);
  for (int y = first; y < end; ++y) {
    double v = (y + 0.5 - centre_y) / radius_y;
    double half = radius_x * std::sqrt(std::max(0.0, 1.0 - v * v));
    int x0 = column(std::ceil(centre_x - half - 0.5));
    int x1 = column(std::floor(centre_x + half - 0.5) + 1);
    rows.push_back(Span{x0, std::max(x0, x1)});
  }
  paint_shape(*dc, first, rows.data(), static_cast<int>(rows.size()));
  return TRUE;
}
