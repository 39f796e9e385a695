// The system mouse: relative axes X, Y and the wheel, four buttons; an exclusive mouse holds
// the backend's pointer while acquired.
#include <cstring>

#include "platform/backend.h"
#include "platform/dinput_devices.h"

namespace {
// Movement adds up in state_ between state reads: each state_take hands over the sums and zeroes
// the axes, while buttons keep their value until changed or released.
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
      case EventKind::mouse_wheel:
        axis_move(state_.lZ, DIMOFS_Z, event.dy);
        return;
      case EventKind::mouse_button_down:
      case EventKind::mouse_button_up:
        button_set(event.code, event.kind == EventKind::mouse_button_down ? 0x80 : 0x00);
        return;
      default:
        return;
    }
  }

  void axis_move(LONG& axis, DWORD offset, int movement) {
    // Zero movement queues no buffered event.
    if (movement == 0) return;
    // Relative counters wrap around, as the hardware's do.
    axis = static_cast<LONG>(static_cast<DWORD>(axis) + static_cast<DWORD>(movement));
    // The buffered data is the movement itself, a signed value carried as a DWORD; for example, -3
    // is queued as 0xFFFFFFFD.
    buffer_add(offset, static_cast<DWORD>(movement), true);
  }

  void button_set(int button, BYTE data) {
    // DIMOUSESTATE holds four buttons, so other codes are ignored; button 1 pressed stores 0x80 in
    // rgbButtons[1] and queues offset DIMOFS_BUTTON0 + 1.
    if (button < 0 || button > 3) return;
    state_.rgbButtons[button] = data;
    buffer_add(DIMOFS_BUTTON0 + static_cast<DWORD>(button), data, false);
  }

  // Only the buttons are cleared; axis sums stay until the next state read or acquire.
  void input_release() override {
    std::memset(state_.rgbButtons, 0, sizeof state_.rgbButtons);
  }

  void state_take(void* data) override {
    std::memcpy(data, &state_, sizeof state_);
    // Clearing after the copy makes each state read return the movement since the previous read.
    axes_clear();
  }

  void acquisition_changed(bool acquired) override {
    // Movement gathered while not acquired is dropped, so the first read after acquiring starts
    // from zero.
    if (acquired) axes_clear();
    Backend* backend = backend_current();
    // The pointer is captured on acquire and let go on unacquire, but only at an exclusive level
    // and only when a backend exists.
    if (backend && (level() & DISCL_EXCLUSIVE)) backend->pointer_capture(acquired);
  }

  void axes_clear() { state_.lX = state_.lY = state_.lZ = 0; }

  DIMOUSESTATE state_{};
};
}  // namespace

IDirectInputDevice7* dinput_mouse_create() { return new MouseDevice; }
