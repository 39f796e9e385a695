// The figure: motion, landing test and drawing.
#include "player.h"

#include "display/sprite.h"
#include "sound/sound.h"

#include "state.h"

namespace {

float figure_left() { return game.trail.points[0].x - 30; }

bool landing_shape_touches_floor() {
  const int lx = nearest(figure_left());
  // The landing shape sits 106 below the figure's top, at its left edge, both rounded; floors are
  // tested with the run's current floor picture.
  const int ly = nearest(game.player.y + 106);
  for (const Floor& floor : game.floors) {
    if (sprites_touch(game.run.floor_sprite, floor.x, floor.y, sprite_landing_shape, lx, ly))
      return true;
  }
  return false;
}

// Picked from the signs alone: vy 3 with pointer_dx -2 gives the left picture; a zero in either
// gives -1.
int figure_sprite(float vy, float pointer_dx) {
  if (vy > 0 && pointer_dx > 0) return sprite_figure_right;
  if (vy < 0 && pointer_dx > 0) return sprite_figure_up_right;
  if (vy < 0 && pointer_dx < 0) return sprite_figure_up_left;
  if (vy > 0 && pointer_dx < 0) return sprite_figure_left;
  return -1;
}

}  // namespace

void player_move() {
  Player& player = game.player;
  player.y = player.y + player.vy;
  // Gravity stops adding once vy reaches 10, so 9.9 becomes 10.1 and stays there.
  if (player.vy < 10) player.vy = player.vy + 0.2f;
}

// Runs after the floors were drawn, with the steering point the previous frame left.
void player_land() {
  Player& player = game.player;
  // Only a falling figure bounces, so a rising one passes up through floors; with scroll_speed 2
  // the bounce sets vy to -9.
  if (landing_shape_touches_floor() && player.vy > 0) {
    player.vy = static_cast<float>(-7 - game.run.scroll_speed);
    sound_play(sound_bounce);
  }
}

bool player_sprite_possible(int sprite) {
  return sprite == -1 || sprite == sprite_figure_right || sprite == sprite_figure_up_right ||
         sprite == sprite_figure_up_left || sprite == sprite_figure_left;
}

void player_draw() {
  const int sprite = figure_sprite(game.player.vy, game.trail.pointer_dx);
  game.figure_sprite = sprite;
  if (sprite >= 0) sprite_show_keyed(sprite, nearest(figure_left()), nearest(game.player.y));
}
