// The counted flip.
#include "game/frame.h"

#include "display/screen.h"
#include "game/state.h"

void frame_flip() {
  screen_flip();
  ++game.flips;
}
