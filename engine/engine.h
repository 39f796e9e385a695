// The top of the engine: starting and ending the whole engine in its fixed order. The game
// calls engine_start first and engine_end last; nothing below the engine calls up into it.
#pragma once

// runtime_start (heaps, module instance, text buffer), then the libraries in this order:
// drawing_init, files_init, image_decoders_init, sprites_init (the shared window, the
// keyboard, DirectDraw), mouse_init, keyboard_init (a second time), sound_init, blend_init.
void engine_start();
// Ends every library, in this order: blend_free_all, sound_end, mouse_end, keyboard_end,
// sprites_end, files_end. A library that never started does nothing here.
void runtime_end();
// runtime_end, then the object heap is destroyed; after it only the process exit may follow.
void engine_end();
