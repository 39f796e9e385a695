// The autopilot's choice of floor and pointer.
#include "tools/replay/autopilot.h"

#include <algorithm>
#include <cmath>

#include "display/sprite.h"
#include "game/state.h"

namespace {

// The highest floor whose top lies below the landing shape's bottom, allowing for a
// contact already begun; null when none is.
const Floor* floor_below(int shape_bottom) {
  const Floor* best = nullptr;
  for (const Floor& floor : game.floors) {
    if (floor.y <= shape_bottom - 8) continue;
    if (best == nullptr || floor.y < best->y) best = &floor;
  }
  return best;
}

}  // namespace

int autopilot_pointer_x() {
  if (game.screen != Screen::play || !player_alive()) return -1;
  const int shape_width = sprite_width(sprite_landing_shape);
  const int shape_bottom =
      static_cast<int>(game.player.y) + 106 + sprite_height(sprite_landing_shape);
  const Floor* target = floor_below(shape_bottom);
  if (target == nullptr) return -1;
  const float goal = static_cast<float>(target->x + sprite_width(game.run.floor_sprite) / 2 -
                                        shape_width / 2 + 30);
  const float point = game.trail.points[0].x;
  // Point 0 closes a tenth of its distance to the pointer per frame.
  const float pointer = point + 10 * (goal - point);
  return std::clamp(static_cast<int>(std::lround(pointer)), 0, 799);
}
