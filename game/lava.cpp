// The lava layers: the two blending passes and the sway.
#include "lava.h"

#include "display/blend.h"

#include "state.h"

namespace {

void lava_sway() {
  if (game.lava_direction == 0) {
    game.lava_offset_a = game.lava_offset_a - 1;
    game.lava_offset_b = game.lava_offset_b + 1;
  }
  if (game.lava_direction == 1) {
    game.lava_offset_a = game.lava_offset_a + 1;
    game.lava_offset_b = game.lava_offset_b - 1;
  }
  // Offset a sweeps between -lava_sway_most and 0 in steps of 1 and turns at each end. Offset b
  // moves the opposite way, so the two layers sway against each other.
  if (game.lava_offset_a == -lava_sway_most) game.lava_direction = 1;
  if (game.lava_offset_a == 0) game.lava_direction = 0;
}

}  // namespace

void lava_lower_pass() {
  blend_begin();
  blend_show(blend_lava_a, game.lava_offset_a, 550, 255);
  // Layer b is drawn shifted left by lava_sway_most.
  blend_show(blend_lava_b, game.lava_offset_b - lava_sway_most, 560, 120);
  blend_end();
}

void lava_upper_pass() {
  blend_begin();
  blend_show(blend_lava_a, game.lava_offset_a, 570, 100);
  blend_show(blend_lava_b, game.lava_offset_b - lava_sway_most, 580, 100);
  blend_end();
  // The sway runs after the upper pass, so both passes of a frame draw with the same offsets.
  lava_sway();
}
