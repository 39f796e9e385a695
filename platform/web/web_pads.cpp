// The web backend's gamepads and sound control: the browser's Gamepad API sampled once a
// frame (its standard layout) into the shared pad steering, and the page's speaker button.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iterator>

#include "platform/dsound/master_volume.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"

namespace {
// The standard layout's button numbers, in the order of their bits.
constexpr int standard_buttons[] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    8,   // Back (Select)
    9,   // Start
    4,   // left shoulder
    5,   // right shoulder
    10,  // left stick
    11,  // right stick
    12,  // up
    13,  // down
    14,  // left
    15,  // right
};
static_assert(1u << (std::size(standard_buttons) - 1) == pad_right);

PadState pad_state(const EmscriptenGamepadEvent& pad) {
  PadState state;
  for (std::size_t bit = 0; bit < std::size(standard_buttons); ++bit) {
    const int button = standard_buttons[bit];
    if (button < pad.numButtons && pad.digitalButton[button]) state.buttons |= 1u << bit;
  }
  if (pad.numAxes >= 2) {
    state.stick_x = static_cast<float>(pad.axis[0]);
    state.stick_y = static_cast<float>(pad.axis[1]);
  }
  return state;
}
}  // namespace

// The page's speaker button (Module.zuvoMuteToggle, web_canvas.js).
extern "C" EMSCRIPTEN_KEEPALIVE void zuvo_web_mute_toggle() {
  master_volume_change(VolumeChange::mute_toggle);
}

void WebBackend::pads_read() {
  pads_.clear();
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int count = emscripten_get_num_gamepads();
    for (int index = 0; index < count; ++index) {
      EmscriptenGamepadEvent pad{};
      if (emscripten_get_gamepad_status(index, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected)
        pads_.push_back({pad.index, pad_state(pad)});
    }
  }
  steering_.pads_read(pads_, tick_count());
  for (Event event; steering_.event_take(event);) events_.push(event);
}

// The page shows the master volume as it is, whatever changed it (a sound key, a pad, the
// speaker button).
void WebBackend::sound_show() {
  const int shown = master_volume_muted() ? -1 : master_volume();
  if (shown == sound_shown_) return;
  sound_shown_ = shown;
  zuvo_web_sound_show(master_volume_muted() ? 1 : 0, master_volume(), master_volume_steps);
}
