// Gamepads played as the mouse and keys the game reads: the left stick and the d-pad move
// the game's pointer, A is the left button, X, Y, Start and B the keys N, M, Enter and
// Backspace, Back held for a second is Escape, the d-pad types a name letter by letter, and
// the shoulders and the right stick's click set the master volume. Every backend reads its
// pads in its own way once a frame and hands their states to one PadSteering.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"

// A pad's buttons, one bit each, named by the common pad's layout (A at the bottom of the
// four face buttons, Back and Start either side of the middle).
enum PadButton : std::uint32_t {
  pad_a = 1u << 0,
  pad_b = 1u << 1,
  pad_x = 1u << 2,
  pad_y = 1u << 3,
  pad_back = 1u << 4,
  pad_start = 1u << 5,
  pad_left_shoulder = 1u << 6,
  pad_right_shoulder = 1u << 7,
  pad_left_stick = 1u << 8,  // the sticks' clicks
  pad_right_stick = 1u << 9,
  pad_up = 1u << 10,
  pad_down = 1u << 11,
  pad_left = 1u << 12,
  pad_right = 1u << 13,
};

// One pad at one moment: the buttons held, and the left stick from -1 to 1 (x to the right,
// y downwards).
struct PadState {
  std::uint32_t buttons = 0;
  float stick_x = 0.0f;
  float stick_y = 0.0f;
};

// A pad present at a reading, named by the backend's own number for it (0 or more), stable
// while it is plugged in.
struct PadReading {
  int id = 0;
  PadState state;
};

// The pointer's figures. Stick deflections inside the dead zone (radial, as a share of full
// deflection) count as none; past it the speed grows with the square of the remaining share,
// up to crossing the 800-pixel picture in half a second. A d-pad press moves one pixel at
// once and, held, speeds up over half a second to the same top speed.
inline constexpr float pad_dead_zone = 0.24f;
inline constexpr float pad_top_speed = 1600.0f;  // pixels per second
inline constexpr float pad_ramp_ms = 500.0f;
// Back held this long is Escape; a d-pad held this long starts repeating letters.
inline constexpr std::uint32_t pad_quit_hold_ms = 1000;
inline constexpr std::uint32_t pad_repeat_delay_ms = 400;
inline constexpr std::uint32_t pad_repeat_ms = 150;

class PadSteering {
 public:
  // Called by the backend once a frame, before the frame's events are taken, with every pad
  // present now and the backend's clock. The first pad moved (a button or the stick out of
  // the dead zone) steers from then on, alone, until it is unplugged; a pad that goes away
  // lets go of everything it held.
  void pads_read(const std::vector<PadReading>& pads, std::uint32_t now_ms);
  // The next event the readings made, false when none is left. Typed keys come one press or
  // release a frame, so that the game sees each of them.
  bool event_take(Event& out);

 private:
  void state_apply(const PadState& state, std::uint32_t now_ms, float seconds);
  void buttons_apply(std::uint32_t pressed, std::uint32_t released, std::uint32_t now_ms);
  void nudge(std::uint32_t pressed);
  void pointer_move(const PadState& state, std::uint32_t now_ms, float seconds);
  void letter_turn(int way);
  void key_tap(int code);
  void emit(EventKind kind, int code, int dx = 0, int dy = 0);

  int steering_ = -1;  // the id of the pad that steers, -1 for none yet
  bool time_known_ = false;
  std::uint32_t last_ms_ = 0;
  PadState held_;                        // the steering pad at the last reading
  float rest_x_ = 0.0f, rest_y_ = 0.0f;  // movement below a whole pixel, kept for later
  std::uint32_t dpad_since_ = 0;         // when a d-pad direction was first held
  std::uint32_t back_since_ = 0;         // when Back went down
  bool back_quit_ = false;               // Escape sent for this hold of Back
  std::uint32_t letter_next_ms_ = 0;     // when a held up or down turns the letter again
  int letter_ = -1;           // the letter at the name's current place (0 = A), -1 for none yet
  std::deque<Event> events_;  // ready for event_take
  std::deque<Event> typed_;   // key presses and releases, one a frame
};
