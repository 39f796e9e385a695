// The system mouse: relative axes X, Y and the wheel, four buttons; an exclusive mouse holds
// the backend's pointer while acquired. A pointer the desktop places (tablets, touch,
// virtual machines) moves it by the way from where the reader's pointer is to that place.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/dinput/dinput_devices_private.h"

namespace {
class MouseDevice final : public IDirectInputDevice7 {
 public:
  MouseDevice() : IDirectInputDevice7(c_dfDIMouse) {}

 private:
  void input_handle(const Event& event) override {
    switch (event.kind) {
      case EventKind::mouse_move:
        axis_move(state_.lX, DIMOFS_X, event.dx);
        axis_move(state_.lY, DIMOFS_Y, event.dy);
        return;
      case EventKind::mouse_position:
        if (event.width > 0 && event.height > 0) {
          extent_x_ = event.width;
          extent_y_ = event.height;
        }
        axis_move(state_.lX, DIMOFS_X, event.x - pointer_after_reads(DIMOFS_X, read_x_, extent_x_));
        axis_move(state_.lY, DIMOFS_Y, event.y - pointer_after_reads(DIMOFS_Y, read_y_, extent_y_));
        return;
      case EventKind::mouse_wheel: axis_move(state_.lZ, DIMOFS_Z, event.dy); return;
      case EventKind::mouse_button_down:
      case EventKind::mouse_button_up:
        button_set(event.code, event.kind == EventKind::mouse_button_down ? 0x80 : 0x00);
        return;
      default: return;
    }
  }

  void axis_move(LONG& axis, DWORD offset, int movement) {
    if (movement == 0) return;
    // Relative counters wrap around, as the hardware's do.
    axis = static_cast<LONG>(static_cast<DWORD>(axis) + static_cast<DWORD>(movement));
    buffer_add(offset, static_cast<DWORD>(movement), true);
  }

  void button_set(int button, BYTE data) {
    if (button < 0 || button > 3) return;
    state_.rgbButtons[button] = data;
    buffer_add(DIMOFS_BUTTON0 + static_cast<DWORD>(button), data, false);
  }

  // A place becomes the movement from where the reader's pointer will be once it has read
  // what is buffered. The device follows that pointer as the engine keeps it: each read's
  // movement added up and held inside the screen, whose size the places bring along (a
  // reader's screen is the picture the backend shows).
  int pointer_after_reads(DWORD offset, int read, int extent) const {
    return held(std::int64_t{read} + static_cast<LONG>(buffered_sum(offset)), extent);
  }

  void events_read(const DIDEVICEOBJECTDATA* events, DWORD count) override {
    DWORD dx = 0, dy = 0;  // adding up with wrap-around, as the reader does
    for (DWORD i = 0; i < count; ++i) {
      if (events[i].dwOfs == DIMOFS_X) dx += events[i].dwData;
      if (events[i].dwOfs == DIMOFS_Y) dy += events[i].dwData;
    }
    read_x_ = held(std::int64_t{read_x_} + static_cast<LONG>(dx), extent_x_);
    read_y_ = held(std::int64_t{read_y_} + static_cast<LONG>(dy), extent_y_);
  }

  // Inside 0 to extent - 1; only from below while the extent is not known (0).
  static int held(std::int64_t place, int extent) {
    const std::int64_t last = extent > 0 ? extent - 1 : INT32_MAX;
    return static_cast<int>(std::clamp<std::int64_t>(place, 0, last));
  }

  void input_release() override { std::memset(state_.rgbButtons, 0, sizeof state_.rgbButtons); }

  void state_take(void* data) override {
    std::memcpy(data, &state_, sizeof state_);
    axes_clear();
  }

  void acquisition_changed(bool acquired) override {
    if (acquired) axes_clear();
    Backend* backend = backend_current();
    if (backend && (level() & DISCL_EXCLUSIVE)) backend->pointer_capture(acquired);
  }

  void axes_clear() { state_.lX = state_.lY = state_.lZ = 0; }

  DIMOUSESTATE state_{};
  int read_x_ = 0, read_y_ = 0;      // the reader's pointer after the reads so far
  int extent_x_ = 0, extent_y_ = 0;  // the reader's screen, from the latest place
};
}  // namespace

IDirectInputDevice7* dinput_mouse_create() { return new MouseDevice; }
