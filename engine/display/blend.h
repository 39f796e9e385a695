// Blended sprites: a sprite's picture drawn as a Direct3D texture on a screen-aligned
// rectangle, mixed with the back buffer at an opacity given per draw, its key colour
// staying transparent.
#pragma once
#include <cstdint>

// Creates the blended-sprite table and obtains Direct3D from the loaded DirectDraw object;
// call after engine_display_start. 1 when Direct3D was obtained, else 0.
std::int32_t blend_init();
// Makes blended sprite `number` (-1: automatic) from a sprite loaded with flags 4, first
// freeing an existing one. The record's handle, or 0 (the number stays empty) when the
// sprite is missing or not a texture.
std::intptr_t blend_create(std::intptr_t number, std::intptr_t sprite_number);
// Opens a scene on the screen's back buffer, creating the device on first use after
// screen_open. 1 when a scene was begun, else 0 (no Direct3D, no device, display lost).
std::int32_t blend_begin();
// Draws the blended sprite with its top-left corner at (x, y), mixed by alpha's low 8 bits
// (255 opaque, 0 invisible) and clipped to the screen. The draw call's result (0 when
// drawn), or 0 without drawing when the number is empty or there is no device.
std::int32_t blend_show(std::intptr_t number, std::int32_t x, std::int32_t y, std::int32_t alpha);
// Ends the scene begun by blend_begin; nothing otherwise.
void blend_end();
// Empties the number; the sprite's surface is only let go. Nothing for an empty number.
void blend_free(std::intptr_t number);
// Frees every blended sprite and forgets the table: the first end step of runtime_end,
// before the screen closes and the object heap goes; blend_init starts afresh.
void blend_free_all();
