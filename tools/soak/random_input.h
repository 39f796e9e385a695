// Seeded random input for the soak: a pointer that wanders and heads for the menu buttons,
// clicks, letter and control keys (never Escape, which ends the program), and focus loss
// and return; in play the pointer mostly steers the figure onto the floors, so that runs
// last for rounds.
#pragma once
#include <cstdint>

#include "platform/headless/headless_backend.h"

class RandomInput {
 public:
  explicit RandomInput(std::uint32_t seed) : state_(seed ? seed : 1) {}
  // Scripts the events that reach the game right after presented frame `frame`.
  void frame_events(HeadlessBackend& backend, int frame);

 private:
  std::uint32_t next();
  bool chance(std::uint32_t one_in) { return next() % one_in == 0; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  void target_pick();
  void pointer_move(HeadlessBackend& backend, int frame);
  void button_event(HeadlessBackend& backend, int frame);
  void key_event(HeadlessBackend& backend, int frame);

  std::uint32_t state_;
  int target_x_ = 400;
  int target_y_ = 300;
  bool button_down_ = false;
  int key_held_ = 0;  // scan code of the key down, 0 for none
  int key_frames_ = 0;
};
