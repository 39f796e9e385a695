// The backdrop's drawing and scrolling.
#include "backdrop.h"

#include "display/sprite.h"

#include "state.h"

void backdrop_frame() {
  float& offset = game.backdrop_offset;
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset - 1200));
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset - 600));
  sprite_show_keyed(sprite_backdrop, 0, nearest(offset));
  if (game.restart_requested != 0 || !player_alive()) return;
  offset = offset + static_cast<float>(game.run.round) / 4;
  if (offset > 600) offset = 0;
}

// No wrap here: the next frame's scroll wraps it.
void backdrop_climb(float vy) { game.backdrop_offset = game.backdrop_offset - vy / 2; }
