// The sprites' insides, for the engine only: the sprite record and the sprite table.
#pragma once
#include <cstdint>

#include "display/sprite.h"
#include "platform/ddraw.h"
#include "core/object_table.h"

struct Sprite {
  IDirectDrawSurface7* surface;  // null: no sprite under this number
  std::int16_t width;
  std::int16_t height;
  std::int16_t flags;  // 4: texture surface
  void* backup;        // int32 pitch, then height rows of the pixels; null when none
};

// The sprite table; null before sprites_init.
ObjectTable* sprite_table();
// The live sprite of a number or handle, or null.
Sprite* sprite_get(std::intptr_t number);
// The end of the sprite library (sprites_end, after the screen closed and freed every
// sprite): forgets the table, which goes with the object heap, and the start, so that later
// sprite calls find no sprite and a second end does nothing.
void sprites_forget();
