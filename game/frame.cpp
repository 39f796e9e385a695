// The counted flip.
#include "frame.h"

#include "display/screen.h"

#include "state.h"

void frame_flip() {
  screen_flip();
  count_up(game.flips);
}
