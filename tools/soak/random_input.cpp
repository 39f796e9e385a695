// The soak's random input: xorshift draws turned into backend events.
#include "tools/soak/random_input.h"

#include <algorithm>

#include "display/sprite.h"
#include "key_codes.h"
#include "game/state.h"
#include "input/mouse.h"
#include "tools/replay/autopilot.h"

namespace {
struct Spot {
  int x;
  int y;
};
// Top-left corners of the menu buttons; "Good Bye!" last, picked rarely.
constexpr Spot buttons[] = {{20, 200}, {170, 300}, {320, 400}, {20, 500}, {470, 500}};
constexpr int quit_button = 4;

// Letters, Backspace, Enter, N and M: what name entry, game over and the menus read; M
// more often than N, so that play gives way to the menus now and then.
constexpr int keys[] = {DIK_Q, DIK_W, DIK_E,    DIK_R,      DIK_T,      DIK_Y, DIK_U, DIK_I,
                        DIK_O, DIK_P, DIK_A,    DIK_S,      DIK_D,      DIK_F, DIK_G, DIK_H,
                        DIK_J, DIK_K, DIK_L,    DIK_Z,      DIK_X,      DIK_C, DIK_V, DIK_B,
                        DIK_N, DIK_M, DIK_BACK, DIK_RETURN, DIK_RETURN, DIK_M, DIK_M, DIK_M};
constexpr int pointer_step = 30;
}  // namespace

std::uint32_t RandomInput::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

void RandomInput::target_pick() {
  const int choice = below(60);
  if (choice < 40) {
    // A button's face: its picture's middle, give or take.
    const Spot& spot = buttons[choice % quit_button];
    target_x_ = spot.x + sprite_width(sprite_button) / 2 + below(41) - 20;
    target_y_ = spot.y + sprite_height(sprite_button) / 2 + below(21) - 10;
  } else if (choice == 40) {
    target_x_ = buttons[quit_button].x + sprite_width(sprite_button) / 2;
    target_y_ = buttons[quit_button].y + sprite_height(sprite_button) / 2;
  } else {
    target_x_ = below(game_screen_width);
    target_y_ = below(game_screen_height);
  }
}

void RandomInput::pointer_move(HeadlessBackend& backend, int frame) {
  const int steer = autopilot_pointer_x();
  if (steer >= 0 && !chance(5)) {
    backend.script_add(frame + 1, Event{EventKind::mouse_move, 0, steer - mouse_x(), 0});
    return;
  }
  if (chance(90)) target_pick();
  const int dx = std::clamp(target_x_ - mouse_x(), -pointer_step, pointer_step) + below(7) - 3;
  const int dy = std::clamp(target_y_ - mouse_y(), -pointer_step, pointer_step) + below(7) - 3;
  backend.script_add(frame + 1, Event{EventKind::mouse_move, 0, dx, dy});
}

void RandomInput::button_event(HeadlessBackend& backend, int frame) {
  if (button_down_ ? chance(3) : chance(25)) {
    button_down_ = !button_down_;
    const EventKind kind = button_down_ ? EventKind::mouse_button_down : EventKind::mouse_button_up;
    backend.script_add(frame + 1, Event{kind, 0, 0, 0});
  }
}

void RandomInput::key_event(HeadlessBackend& backend, int frame) {
  if (key_held_ && --key_frames_ <= 0) {
    backend.script_add(frame + 1, Event{EventKind::key_up, key_held_, 0, 0});
    key_held_ = 0;
  } else if (!key_held_ && chance(15)) {
    key_held_ = keys[below(static_cast<int>(std::size(keys)))];
    key_frames_ = 1 + below(4);
    backend.script_add(frame + 1, Event{EventKind::key_down, key_held_, 0, 0});
  }
}

void RandomInput::frame_events(HeadlessBackend& backend, int frame) {
  pointer_move(backend, frame);
  button_event(backend, frame);
  key_event(backend, frame);
  // Alt+Tab away and back: frames stop while the screen is inactive, so both come at once.
  if (chance(4000)) {
    backend.script_add(frame + 1, Event{EventKind::focus_lost, 0, 0, 0});
    backend.script_add(frame + 1, Event{EventKind::focus_gained, 0, 0, 0});
  }
}
