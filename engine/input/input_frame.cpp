// Taking a frame of input from the engine's answers and feeding one back in their place.
#include "input/input_frame.h"

#include <algorithm>
#include <iterator>

#include "input/keyboard.h"
#include "input/mouse.h"

namespace {
const InputFrame* fed;
}  // namespace

InputFrame input_frame_read() {
  InputFrame frame{};
  if (fed) {
    // What key_down gives while a frame is fed, without asking it 256 times a frame.
    std::copy(std::begin(fed->keys), std::end(fed->keys), frame.keys);
  } else {
    for (int code = 0; code < 256; ++code) {
      if (key_down(code)) frame.keys[code >> 3] |= static_cast<std::uint8_t>(1 << (code & 7));
    }
  }
  frame.x = mouse_x();
  frame.y = mouse_y();
  for (int button = 1; button <= 3; ++button) {
    if (mouse_button(button)) frame.buttons |= static_cast<std::uint8_t>(1 << (button - 1));
  }
  frame.wheel = mouse_button(0);
  return frame;
}

void input_frame_feed(const InputFrame* frame) { fed = frame; }

const InputFrame* input_frame_fed() { return fed; }
