// The backdrop's drawing and scrolling.
#include "backdrop.h"

#include "display/sprite.h"

#include "state.h"

void backdrop_frame() {
  float& offset = game.backdrop_offset;
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset - 2 * game_screen_height));
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset - game_screen_height));
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset));
  if (game.restart_requested != 0 || !player_alive()) return;
  offset = offset + static_cast<float>(game.run.round) / 4;
  if (offset > game_screen_height) offset = 0;
}

// No wrap here: the next frame's scroll wraps it.
void backdrop_climb(float vy) { game.backdrop_offset = game.backdrop_offset - vy / 2; }
