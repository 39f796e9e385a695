// The play screen's texts: counters, game over and the restart key.
#include "hud.h"

#include "display/drawing.h"
#include "display/screen.h"
#include "input/keyboard.h"
#include "core/colour.h"
#include "sound/sound.h"

#include "label.h"
#include "name_entry.h"
#include "records.h"
#include "state.h"

namespace {

void counters_draw() {
  const Run& run = game.run;
  label_draw_number(10, 5, "Score: ", run.score);
  // The floor count and countdown are floats, rounded for display.
  label_draw_number(10, 25, "Floor: ", nearest(run.floor_count));
  label_draw_number(10, 45, "Next Round: ", nearest(run.round_countdown));
  label_draw_number(10, 65, "Round: ", run.round);
}

void game_over_draw() {
  Run& run = game.run;
  draw_text(340, 240, "Push 'm' For Menu");
  draw_text(340, 260, "Push 'n' For newstart");
  label_draw_number(350, 290, "Your Score: ", run.score);
  label_draw_number(350, 310, "Your Floor: ", nearest(run.floor_count));
  label_draw_number(350, 330, "Your Round: ", run.round);
  // A game over with no broken record settles at once. Until it settles, neither M nor N has any
  // effect.
  if (!record_score_broken() && !record_floor_broken() && !record_round_broken()) run.settled = 1;
  if (run.settled == 1 && key_down(key_m)) run.to_menu = 1;
}

// The name is asked for from the run's fall until it is confirmed.
void record_blocks() {
  const bool over = game.player.y > game_screen_height;
  const bool broken = record_score_broken() || record_floor_broken() || record_round_broken();
  // Text input is on only while the figure is out, a record is broken and the game is not yet
  // settled.
  keyboard_text_input(over && broken && game.run.settled == 0);
  if (!over) return;
  // The blocks stack below the results, which end at y = 330.
  if (record_score_broken()) name_entry_block("NEW HIGH SCORE!!!", 350);
  if (record_floor_broken()) name_entry_block("NEW BEST FLOOR!!!", 370);
  if (record_round_broken()) name_entry_block("NEW BEST ROUND!!!", 390);
}

}  // namespace

void hud_pass() {
  const float y = game.player.y;
  draw_begin(screen_canvas());
  draw_colour(rgb(100, 100, 255));
  draw_mode(draw_mode_transparent_text);
  counters_draw();
  // The fall sound plays on every frame the figure is within 10 pixels below the bottom edge,
  // which covers the first frames of the fall.
  if (y > game_screen_height && y < game_screen_height + 10) sound_play(sound_fall);
  if (y > game_screen_height) game_over_draw();
  record_blocks();
  draw_end();
}

void restart_key() {
  // The request holds only while N stays down, and releasing N clears it. While it is set, the
  // backdrop stops scrolling.
  if (key_down(key_n) && game.player.y > game_screen_height && game.run.settled == 1)
    game.restart_requested = 1;
  if (!key_down(key_n)) game.restart_requested = 0;
}
