// The run start and the play frame, step by step in their fixed order.
#include "play.h"

#include "display/screen.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "core/colour.h"

#include "backdrop.h"
#include "button.h"
#include "floors.h"
#include "frame.h"
#include "hud.h"
#include "lava.h"
#include "player.h"
#include "records.h"
#include "rounds.h"
#include "run_record.h"
#include "state.h"
#include "trail.h"

namespace {

// The figure near the top stays put and the world moves down by its rise instead.
void climb() {
  // Only a rising figure with y under 4 climbs: the world takes the rise and the figure gives it
  // back, so y 2 with vy -5 returns to 7.
  const Player& player = game.player;
  if (!(player.y < 4 && player.vy < 0)) return;
  floors_climb(player.vy);
  backdrop_climb(player.vy);
  game.player.y = player.y - player.vy;
}

}  // namespace

bool run_left() {
  return key_down(key_escape) || game.restart_requested == 1 || game.run.to_menu == 1;
}

void run_start() {
  button_hide(button_start);
  button_hide(button_quit);
  button_hide(button_credits);
  button_hide(button_back);
  button_hide(button_records);
  game.start_requested = 0;
  game.run = run_start_counters;
  game.player = player_start;
  floors_place();
  records_read();
}

// player_land runs after floors_draw but before trail_cursor_frame, so landing uses the previous
// frame's steering point; the upper lava pass follows the figure so that it covers it.
void play_frame() {
  mouse_poll();
  keyboard_poll();
  backdrop_frame();
  lava_lower_pass();
  player_move();
  floors_scroll();
  floors_draw();
  player_land();
  floors_wrap();
  round_countdown_step();
  climb();
  floor_look_update();
  trail_cursor_frame();
  hud_pass();
  player_draw();
  lava_upper_pass();
  frame_flip();
  screen_clear(rgb(255, 255, 255));
  restart_key();
}

void play() {
  game.screen = Screen::play;
  for (;;) {
    run_start();
    run_record_begin();
    do {
      play_frame();
      run_record_frame();
    } while (!run_left());
    // The recording ends before the saving, since keeping a run beside a broken record needs an
    // ended recording.
    run_record_end();
    records_save();
    // Only Escape and the menu key leave; a restart request loops into a fresh run.
    if (key_down(key_escape) || game.run.to_menu == 1) return;
  }
}
