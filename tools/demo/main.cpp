// zuvo-demo [seconds]: opens the 800 x 600 screen, clears it to a colour that drifts every
// frame, writes a line of text and a dot at the mouse pointer, flips; ends with 0 after the
// seconds (default 3) or on Escape.
#include <cmath>
#include <cstdlib>

#include "display/drawing.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "engine.h"
#include "key_codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/sdl/sdl_backend.h"
#include "core/colour.h"
#include "core/runtime_private.h"

namespace {

// A slow walk around the colour wheel, kept dark enough for white text.
Colour drift(int frame) {
  const double phase = frame * 0.02;
  auto channel = [&](double offset) {
    return static_cast<int>(90 + 70 * std::sin(phase + offset));
  };
  return rgb(channel(0), channel(2.1), channel(4.2));
}

void caption(int frame) {
  if (!draw_begin(screen_canvas())) return;
  draw_mode(draw_mode_transparent_text);
  draw_colour(rgb(255, 255, 255));
  draw_text(40 + frame % 400, 280, "Zuvo display spine");
  draw_colour(rgb(255, 220, 0));
  draw_circle(mouse_x(), mouse_y(), 6);  // the pointer
  draw_end();
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
  SdlBackend backend;
  if (!backend.usable()) return 1;
  backend_set(&backend);
  runtime_start();
  drawing_init();
  engine_display_start();
  mouse_init();
  screen_open(800, 600, 32, "Zuvo demo");
  screen_clear(drift(0));
  for (int frame = 0; frame < seconds * 60; ++frame) {
    mouse_poll();
    keyboard_poll();
    if (key_down(DIK_ESCAPE)) break;
    caption(frame);
    screen_flip();
    screen_clear(drift(frame + 1));
  }
  engine_end();
  backend_set(nullptr);
  return 0;
}
