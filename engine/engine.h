// The top of the engine: starting and ending the whole engine in its fixed order. The game
// calls engine_start first and engine_end last; nothing below the engine calls up into it.
#pragma once

// The display's start with the keyboard's inside it: sprites_init (the sprite table, the
// shared window), keyboard_init, sprites_directdraw_load; a failed step leaves the later ones
// out, so no screen opens without a keyboard. 1 when every step succeeded.
int engine_display_start();
// runtime_start (heaps, module instance, text buffer), then the libraries in this order:
// drawing_init, files_init, image_decoders_init, engine_display_start, mouse_init,
// keyboard_init (a second time), sound_init, blend_init.
void engine_start();
// Ends every library, in this order: blend_free_all, sound_end, mouse_end, keyboard_end,
// sprites_end, files_end. A library that never started does nothing here.
void runtime_end();
// runtime_end, then the object heap is destroyed; after it only the process exit may follow.
void engine_end();
