// Sprites: numbered pictures in DirectDraw surfaces of the screen's format, their start-up,
// freeing, and the copy of their pixels kept across a display loss.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "runtime/object_table.h"

struct Sprite {
  IDirectDrawSurface7* surface;  // null: no sprite under this number
  std::int16_t width;
  std::int16_t height;
  std::int16_t flags;  // 4: texture surface
  void* backup;        // int32 pitch, then height rows of the pixels; null when none
};

// Starts the display library: the sprite table, the shared window, DirectDraw. Nonzero on
// success.
int sprites_init();
bool sprites_started();
// The sprite table; null before sprites_init.
ObjectTable* sprite_table();
// Releases the sprite's surface and backup and empties its number; nothing without a sprite.
void sprite_free(std::intptr_t number);
// Copies every sprite's pixels aside (the screen's deactivation hook), skipping sprites
// that already hold a copy.
void sprites_backup_all();
// Restores lost sprite surfaces and writes their copies back.
void sprites_restore_all();
