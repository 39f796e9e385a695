// Pad readings turned into pointer movement, button and key events, typed letters and
// master volume changes.
#include "platform/pad_steering.h"

#include <algorithm>
#include <cmath>

#include "engine/input/key_codes.h"
#include "platform/key_letters_private.h"
#include "platform/master_volume.h"

namespace {
constexpr std::uint32_t dpad = pad_up | pad_down | pad_left | pad_right;
// Frames far apart (the game waited in the background) move no further than this.
constexpr std::uint32_t longest_step_ms = 100;

struct ButtonKey {
  PadButton button;
  int code;
};
constexpr ButtonKey button_keys[] = {
    {pad_b, DIK_BACK}, {pad_x, DIK_N}, {pad_y, DIK_M}, {pad_start, DIK_RETURN}};

float stick_length(const PadState& state) { return std::hypot(state.stick_x, state.stick_y); }

bool pad_moved(const PadState& state) {
  return state.buttons != 0 || stick_length(state) > pad_dead_zone;
}

int sign(bool positive, bool negative) { return (positive ? 1 : 0) - (negative ? 1 : 0); }
}  // namespace

void PadSteering::pads_read(const std::vector<PadReading>& pads, std::uint32_t now_ms) {
  const std::uint32_t step_ms = time_known_ ? std::min(now_ms - last_ms_, longest_step_ms) : 0;
  time_known_ = true;
  last_ms_ = now_ms;
  const float seconds = static_cast<float>(step_ms) / 1000.0f;
  auto is_steering = [this](const PadReading& pad) { return pad.id == steering_; };
  auto steering = std::find_if(pads.begin(), pads.end(), is_steering);
  if (steering_ >= 0 && steering == pads.end()) {
    state_apply(PadState{}, now_ms, seconds);  // unplugged: every press it held ends
    steering_ = -1;
  }
  if (steering_ < 0) {
    steering = std::find_if(pads.begin(), pads.end(),
                            [](const PadReading& pad) { return pad_moved(pad.state); });
    if (steering != pads.end()) steering_ = steering->id;
  }
  if (steering != pads.end()) state_apply(steering->state, now_ms, seconds);
  if (!typed_.empty()) {
    events_.push_back(typed_.front());
    typed_.pop_front();
  }
}

bool PadSteering::event_take(Event& out) {
  if (events_.empty()) return false;
  out = events_.front();
  events_.pop_front();
  return true;
}

void PadSteering::state_apply(const PadState& state, std::uint32_t now_ms, float seconds) {
  const std::uint32_t pressed = state.buttons & ~held_.buttons;
  const std::uint32_t released = held_.buttons & ~state.buttons;
  if ((held_.buttons & dpad) == 0 && (pressed & dpad) != 0) dpad_since_ = now_ms;
  buttons_apply(pressed, released, now_ms);
  nudge(pressed);
  pointer_move(state, now_ms, seconds);
  held_ = state;
  if ((state.buttons & pad_back) && !back_quit_ && now_ms - back_since_ >= pad_quit_hold_ms) {
    back_quit_ = true;
    key_tap(DIK_ESCAPE);
  }
  const int way = sign(state.buttons & pad_up, state.buttons & pad_down);
  if (way != 0 && (pressed & (pad_up | pad_down)) == 0 && now_ms >= letter_next_ms_ &&
      typed_.empty()) {
    letter_turn(way);
    letter_next_ms_ = now_ms + pad_repeat_ms;
  }
}

void PadSteering::buttons_apply(std::uint32_t pressed, std::uint32_t released,
                                std::uint32_t now_ms) {
  for (const ButtonKey& key : button_keys) {
    if (pressed & key.button) emit(EventKind::key_down, key.code);
    if (released & key.button) emit(EventKind::key_up, key.code);
  }
  if (pressed & pad_a) emit(EventKind::mouse_button_down, 0);
  if (released & pad_a) emit(EventKind::mouse_button_up, 0);
  // A, right, Backspace and Enter leave the letter at the current place as it is: the next
  // up or down types a new one.
  if (pressed & (pad_a | pad_right | pad_b | pad_start)) letter_ = -1;
  if (pressed & (pad_up | pad_down)) {
    letter_turn(pressed & pad_up ? 1 : -1);
    letter_next_ms_ = now_ms + pad_repeat_delay_ms;
  }
  if (pressed & pad_back) {
    back_since_ = now_ms;
    back_quit_ = false;
  }
  if (pressed & pad_left_shoulder) master_volume_change(VolumeChange::quieter);
  if (pressed & pad_right_shoulder) master_volume_change(VolumeChange::louder);
  if (pressed & pad_right_stick) master_volume_change(VolumeChange::mute_toggle);
}

// A d-pad press moves one pixel at once, so single presses place the pointer exactly.
void PadSteering::nudge(std::uint32_t pressed) {
  const int dx = sign(pressed & pad_right, pressed & pad_left);
  const int dy = sign(pressed & pad_down, pressed & pad_up);
  if (dx != 0 || dy != 0) emit(EventKind::mouse_move, 0, dx, dy);
}

// The stick out of its dead zone steers; else a held d-pad, faster the longer it is held.
void PadSteering::pointer_move(const PadState& state, std::uint32_t now_ms, float seconds) {
  float way_x = 0.0f, way_y = 0.0f, share = 0.0f;
  const float length = stick_length(state);
  const int dx = sign(state.buttons & pad_right, state.buttons & pad_left);
  const int dy = sign(state.buttons & pad_down, state.buttons & pad_up);
  if (length > pad_dead_zone) {
    way_x = state.stick_x / length;
    way_y = state.stick_y / length;
    share = std::min(1.0f, (length - pad_dead_zone) / (1.0f - pad_dead_zone));
  } else if (dx != 0 || dy != 0) {
    const float diagonal = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
    way_x = static_cast<float>(dx) / diagonal;
    way_y = static_cast<float>(dy) / diagonal;
    share = std::min(1.0f, static_cast<float>(now_ms - dpad_since_) / pad_ramp_ms);
  } else {
    rest_x_ = rest_y_ = 0.0f;
    return;
  }
  const float distance = pad_top_speed * share * share * seconds;
  rest_x_ += way_x * distance;
  rest_y_ += way_y * distance;
  const float whole_x = std::trunc(rest_x_), whole_y = std::trunc(rest_y_);
  rest_x_ -= whole_x;
  rest_y_ -= whole_y;
  if (whole_x != 0.0f || whole_y != 0.0f)
    emit(EventKind::mouse_move, 0, static_cast<int>(whole_x), static_cast<int>(whole_y));
}

// The game takes a letter only after a frame with no key held, and a Backspace before it:
// each press and release goes out in a frame of its own.
void PadSteering::letter_turn(int way) {
  if (letter_ < 0) {
    letter_ = way > 0 ? 0 : 25;
  } else {
    key_tap(DIK_BACK);
    letter_ = (letter_ + way + 26) % 26;
  }
  key_tap(key_letter_codes[letter_]);
}

void PadSteering::key_tap(int code) {
  typed_.push_back(Event{EventKind::key_down, code});
  typed_.push_back(Event{EventKind::key_up, code});
}

void PadSteering::emit(EventKind kind, int code, int dx, int dy) {
  events_.push_back(Event{kind, code, dx, dy});
}
