// The main menu, credits and records screens.
#include "screens.h"

#include "display/drawing.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "game/version.h"  // generated in the build tree
#include "input/keyboard.h"
#include "input/mouse.h"
#include "core/colour.h"

#include "button.h"
#include "frame.h"
#include "label.h"
#include "state.h"
#include "trail.h"

namespace {

// The requests were set by the clicks in the frame just drawn, and Escape is read from that
// frame's poll.
bool menu_left() {
  return game.start_requested == 1 || key_down(key_escape) || game.quit_requested == 1 ||
         game.credits_requested == 1 || game.records_requested == 1;
}

bool back_taken() { return button_clicked(button_back) || key_down(key_escape); }

// Input is polled before anything is drawn, and clicks are read before buttons_update runs for the
// frame; the trail is drawn after the buttons so the cursor lies over them.
void menu_frame() {
  mouse_poll();
  keyboard_poll();
  sprite_show_keyed(sprite_menu_background, 0, 0);
  draw_begin(screen_canvas());
  draw_mode(draw_mode_transparent_text);
  draw_text(20, 580, "If You find bugs or misstakes, please tell me.");
  draw_text(760, 580, "V. " ZUVO_VERSION);
  draw_end();
  button_show(button_quit);
  button_show(button_start);
  button_show(button_credits);
  button_show(button_records);
  // Hidden, Back takes no part in drawing or hit testing on the menu.
  button_hide(button_back);
  button_draw(button_credits);
  button_draw(button_quit);
  button_draw(button_start);
  button_draw(button_records);
  if (button_clicked(button_records)) game.records_requested = 1;
  if (button_clicked(button_credits)) game.credits_requested = 1;
  if (button_clicked(button_start)) game.start_requested = 1;
  if (button_clicked(button_quit)) game.quit_requested = 1;
  trail_cursor_frame();
  buttons_update();
  frame_flip();
  // Clearing after the flip prepares the canvas for the next frame in the menu's sky colour.
  screen_clear(rgb(195, 230, 255));
}

// Only "Back" shows beside the credits and records pictures.
void side_buttons_hide() {
  button_hide(button_start);
  button_hide(button_quit);
  button_hide(button_records);
}

void credits_frame() {
  mouse_poll();
  keyboard_poll();
  side_buttons_hide();
  sprite_show_keyed(sprite_credits_background, 0, 0);
  button_show(button_back);
  button_draw(button_back);
  trail_cursor_frame();
  // Cleared every frame; if it were left at 1, menu_left would end the menu again right after
  // Back.
  game.credits_requested = 0;
  frame_flip();
  screen_clear(rgb(0, 0, 0));
  buttons_update();
}

void records_texts_draw() {
  draw_begin(screen_canvas());
  draw_mode(draw_mode_transparent_text);
  draw_colour(rgb(0, 0, 0));
  // The record values are floats, so they are shown through nearest, which holds values beyond the
  // int32 range at its ends.
  label_draw_number(380, 260, "Best Score:   ", nearest(game.best_score.value));
  label_draw_letters(380, 280, "From:   ", game.best_score.holder);
  label_draw_number(380, 320, "Best Floor:   ", nearest(game.best_floor.value));
  label_draw_letters(380, 340, "From:   ", game.best_floor.holder);
  label_draw_number(380, 380, "Best Round:   ", nearest(game.best_round.value));
  label_draw_letters(380, 400, "From:   ", game.best_round.holder);
  draw_end();
}

void records_frame() {
  mouse_poll();
  keyboard_poll();
  side_buttons_hide();
  sprite_show_keyed(sprite_records_background, 0, 0);
  // Cleared for the same reason as credits_requested: otherwise the menu would leave at once.
  game.records_requested = 0;
  button_show(button_back);
  button_draw(button_back);
  records_texts_draw();
  trail_cursor_frame();
  frame_flip();
  screen_clear(rgb(0, 0, 0));
  buttons_update();
}

}  // namespace

void menu_loop() {
  game.screen = Screen::menu;
  // A do-while loop, so at least one frame is drawn even when a request is already set.
  do menu_frame();
  while (!menu_left());
}

void credits_loop() {
  game.screen = Screen::credits;
  do credits_frame();
  while (!back_taken());
}

void records_loop() {
  game.screen = Screen::records;
  do records_frame();
  while (!back_taken());
}
