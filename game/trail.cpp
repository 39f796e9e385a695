// The trailing cursor: easing of the nine chasing points and the drawing of trail and dot.
#include "trail.h"

#include "display/drawing.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "core/colour.h"

#include "state.h"

namespace {

// Each segment is drawn nine times with these offsets, thickening it into a band.
constexpr int band_offsets[9][2] = {{2, 2},   {-2, -2}, {-2, 2}, {2, -2}, {1, 1},
                                    {-1, -1}, {-1, 1},  {1, -1}, {0, 0}};

void points_ease() {
  TrailCursor& trail = game.trail;
  const int px = mouse_x();
  const int py = mouse_y();
  for (int k = 0; k < 9; ++k) {
    const float divisor = static_cast<float>(10 - k);
    TrailPoint& point = trail.points[k];
    point.x = point.x + (px - point.x) / divisor;
    if (k == 0) trail.pointer_dx = px - point.x;
    point.y = point.y + (py - point.y) / divisor;
  }
}

void segment_draw_from_pointer(const TrailPoint& to) {
  for (const auto& offset : band_offsets) {
    draw_line(mouse_x() + offset[0], mouse_y() + offset[1], nearest(to.x + offset[0]),
              nearest(to.y + offset[1]));
  }
}

void segment_draw(const TrailPoint& from, const TrailPoint& to) {
  for (const auto& offset : band_offsets) {
    draw_line(nearest(from.x + offset[0]), nearest(from.y + offset[1]), nearest(to.x + offset[0]),
              nearest(to.y + offset[1]));
  }
}

}  // namespace

void trail_cursor_frame() {
  points_ease();
  DrawTarget* canvas = screen_canvas();
  draw_begin(canvas);
  // Without a canvas (nothing drawn: a run verified) every line would be worked out for
  // nothing, which is a good part of a verified frame.
  if (canvas) {
    const TrailPoint* points = game.trail.points;
    draw_colour(rgb(0, 100, 200));
    segment_draw_from_pointer(points[8]);
    for (int k = 8; k > 1; --k) segment_draw(points[k], points[k - 1]);
    draw_colour(rgb(0, 100, 175));
    draw_circle(mouse_x(), mouse_y(), 5);
  }
  draw_end();
}
