// The round countdown and the floor look's state machine.
#include "rounds.h"

#include "state.h"

namespace {

constexpr float look_thresholds[9] = {50, 100, 150, 200, 300, 400, 500, 650, 800};

}  // namespace

void round_countdown_step() {
  Run& run = game.run;
  if (player_alive()) run.round_countdown = run.round_countdown - 0.05f;
  if (run.round_countdown <= 0) {
    run.scroll_speed = run.scroll_speed + 1;
    run.round = run.round + 1;
    run.round_countdown = 60.0f;
  }
}

// State 2(k - 1) waits for threshold k; 2k - 1 means reached; 2k means the look moved on.
// A threshold passed without resting on it stops every later step.
void floor_look_update() {
  Run& run = game.run;
  for (int k = 1; k <= 9; ++k) {
    if (run.floor_count == look_thresholds[k - 1] && run.floor_look_state == 2 * (k - 1)) {
      run.floor_look_state = 2 * k - 1;
    }
    if (run.floor_look_state == 2 * k - 1) {
      run.floor_sprite = run.floor_sprite + 1;
      run.floor_look_state = 2 * k;
    }
  }
}
