// Compiled with the game's include path by the test layer_game_cannot_include_platform,
// which passes only when this include cannot be found: the game cannot reach the platform.
#include "display/sprite.h"
#include "platform/kernel.h"

void probe() {
  sprite_width(0);
  HeapDestroy(nullptr);
}
