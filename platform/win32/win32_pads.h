// The Win32 backend's gamepads: XInput's four pads, its library loaded at run time (the
// newest there is of 1.4, 1.3 and 9.1.0; without one there are no pads), polled once a
// frame into the shared pad steering.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/pad_steering.h"

// One XInput reading as a pad state: `buttons` XInput's button bits, the left stick's axes
// as XInput gives them (y upwards).
PadState win32_pad_state(std::uint16_t buttons, std::int16_t stick_x, std::int16_t stick_y);

class Win32Pads {
 public:
  Win32Pads();
  ~Win32Pads();
  Win32Pads(const Win32Pads&) = delete;
  Win32Pads& operator=(const Win32Pads&) = delete;

  // Once a frame: the pads plugged in now, as they are.
  void pads_read(std::uint32_t now_ms);
  bool event_take(Event& out) { return steering_.event_take(out); }

 private:
  struct Gamepad {
    WORD buttons;
    BYTE left_trigger;
    BYTE right_trigger;
    SHORT thumb_left_x;
    SHORT thumb_left_y;
    SHORT thumb_right_x;
    SHORT thumb_right_y;
  };
  struct State {
    DWORD packet;
    Gamepad pad;
  };
  using GetState = DWORD(WINAPI*)(DWORD user, State* state);
  static constexpr int slots = 4;

  HMODULE library_ = nullptr;
  GetState get_state_ = nullptr;
  // Asking about an empty slot is slow (XInput looks for new devices): those are asked
  // again only once a second.
  bool present_[slots] = {};
  bool asked_[slots] = {};
  std::uint32_t empty_asked_ms_[slots] = {};
  std::vector<PadReading> readings_;
  PadSteering steering_;
};
