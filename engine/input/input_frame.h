// One frame of input as the game reads it (the answers of key_down, mouse_x, mouse_y and
// mouse_button after the frame's polls), taken to record a run and fed back to play it again.
#pragma once
#include <cstdint>

struct InputFrame {
  std::uint8_t keys[32];  // bit (code % 8) of byte (code / 8): key_down(code) was nonzero
  std::int32_t x;         // the pointer, inside the screen
  std::int32_t y;
  std::uint8_t buttons;  // bit 0 left, 1 right, 2 middle
  std::int32_t wheel;    // the wheel movement of the frame

  bool operator==(const InputFrame&) const = default;
};

// What the latest polls left for the game to read.
InputFrame input_frame_read();
// From now on keyboard_poll and mouse_poll leave the devices alone and the game reads
// `frame` instead (Escape from a closed window included only as the frame holds it); the
// frame must outlive the feeding. Null: the devices again, read by the next polls.
void input_frame_feed(const InputFrame* frame);
// The frame being fed, or null.
const InputFrame* input_frame_fed();

// One key of a frame.
inline bool input_key(const InputFrame& frame, int code) {
  return (frame.keys[code >> 3] >> (code & 7)) & 1;
}
