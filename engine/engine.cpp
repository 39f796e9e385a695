// The start and end order of the engine's libraries.
#include "engine.h"

#include "display/blend.h"
#include "display/drawing.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/kernel.h"
#include "core/file.h"
#include "core/runtime_private.h"
#include "sound/sound.h"

int engine_display_start() {
  // The && chain stops at the first failure, so a failed sprites_init skips both keyboard_init and
  // the DirectDraw load.
  return sprites_init() && keyboard_init() && sprites_directdraw_load() ? 1 : 0;
}

void engine_start() {
  runtime_start();
  drawing_init();
  files_init();
  image_decoders_init();
  // Its result is ignored: the later libraries start either way.
  engine_display_start();
  mouse_init();
  keyboard_init();
  sound_init();
  blend_init();
}

void runtime_end() {
  blend_free_all();
  sound_end();
  mouse_end();
  keyboard_end();
  sprites_end();
  files_end();
}

void engine_end() {
  runtime_end();
  // The heap goes only after runtime_end, so every library frees into it first; the sprite table
  // goes with it.
  HeapDestroy(runtime_object_heap());
}
