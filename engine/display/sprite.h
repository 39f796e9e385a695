// Sprites: numbered pictures in DirectDraw surfaces of the screen's format: start-up,
// loading from BMP files, freeing, the copy of their pixels kept across a display loss,
// keyed drawing on the back buffer, sizes and pixel-exact collision.
#pragma once
#include <cstdint>

#include "core/colour.h"

// First of the display's start-up calls. Only BMP files are decoded, so there is no registry
// of other decoders to empty; kept for the start-up order.
void image_decoders_init();
// The display library's first start step: the sprite table and the shared window. Nonzero
// when the window exists.
int sprites_init();
// Its last: DirectDraw loaded (engine_display_start runs the steps). Nonzero on success.
int sprites_directdraw_load();
bool sprites_started();
// Flags of sprite_load: a texture surface, which a blended sprite is made from (without it,
// a plain off-screen one).
inline constexpr std::int32_t sprite_flag_texture = 4;

// Loads sprite `number` (-1: an automatic one) from a BMP file, converted to the open
// screen's format, with the default key colour, on the surface `flags` ask for. Result: the
// surface (for a number) or the new handle (for -1); 0 on failure. A file that cannot be
// opened or read keeps an old sprite of that number; any later failure (not a BMP the
// decoder takes, no open screen or a depth the picture does not convert to, surface or lock
// refused, among them any picture over 16 384 pixels a side) leaves the number empty.
std::intptr_t sprite_load(std::intptr_t number, const char* file_name, std::int32_t flags);
// Releases the sprite's surface and backup and empties its number; nothing without a sprite.
void sprite_free(std::intptr_t number);
// Copies every sprite's pixels aside (the screen's deactivation hook), skipping sprites
// that already hold a copy.
void sprites_backup_all();
// Restores lost sprite surfaces and writes their copies back.
void sprites_restore_all();

// The transparent colour of one sprite, or with -1 the default for sprites loaded later
// (black until set). A number without a sprite is ignored.
void sprite_set_key_colour(std::intptr_t number, Colour colour);
// Draws the sprite with its top-left corner at (x, y) on the back buffer, leaving out its key
// colour and clipped to the screen. Nothing without a sprite or while the screen is inactive.
void sprite_show_keyed(std::intptr_t number, std::int32_t x, std::int32_t y);
// The sprite's size in pixels, 0 without a sprite.
std::int32_t sprite_width(std::intptr_t number);
std::int32_t sprite_height(std::intptr_t number);
// 1 when sprite a at (x1, y1) and sprite b at (x2, y2) have a pixel that is opaque in both at
// the same screen position (a sprite may be tested against itself), else 0; also 0 when a
// number has no sprite or a surface cannot be locked (while the display is lost).
std::int32_t sprites_touch(std::intptr_t a, std::int32_t x1, std::int32_t y1, std::intptr_t b,
                           std::int32_t x2, std::int32_t y2);
