// The floors: scroll, draw, wrap with scoring, and the climb.
#include "floors.h"

#include "display/sprite.h"
#include "core/random.h"

#include "state.h"

void floors_place() {
  for (int i = 0; i < 6; ++i) game.floors[i].y = floor_start_y(i);
}

void floors_scroll() {
  if (!player_alive()) return;
  for (Floor& floor : game.floors) floor.y += game.run.scroll_speed;
}

void floors_draw() {
  for (const Floor& floor : game.floors) sprite_show_keyed(game.run.floor_sprite, floor.x, floor.y);
}

void floors_wrap() {
  Run& run = game.run;
  for (Floor& floor : game.floors) {
    // Only a floor strictly below the bottom edge wraps; one at exactly the screen height stays.
    if (floor.y <= game_screen_height) continue;
    floor.y = 0;
    floor.x = random_upto(floor_x_most);
    // Each wrapped floor scores round + 1, so round 0 gives 1 point and round 3 gives 4.
    run.score = run.score + run.round + 1;
    run.floor_count = run.floor_count + 1.0f;
  }
}

void floors_climb(float vy) {
  // With vy negative the floors move down by -vy, rounded. For example, y = 100 and vy = -3.4 give
  // 103.
  for (Floor& floor : game.floors) floor.y = nearest(static_cast<float>(floor.y) - vy);
}
