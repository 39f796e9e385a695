// The mouse position and buttons over DirectInput's buffered system mouse.
#include "input/mouse_private.h"

#include <cstdint>

#include "input/input_frame.h"
#include "window/window_private.h"
#include "platform/dinput.h"
#include "platform/user.h"

namespace {
enum DeviceState { no_device = 0, set_up_pending = 1, acquired = 2 };
// The row that mouse_button reads by index.
enum RowEntry { row_wheel = 0, row_left = 1, row_right = 2, row_middle = 3, row_size = 4 };

struct MouseState {
  std::int32_t x, y;
  std::int32_t dx, dy;
  std::int32_t row[row_size];
};
MouseState mouse;

int started;
IDirectInputDevice7* device;
int device_state;
constexpr DWORD buffer_events = 24;
DIDEVICEOBJECTDATA events[buffer_events];

// Exclusive while in front: the game owns the mouse and the system cursor is hidden.
constexpr DWORD mouse_level = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

// The window's deactivation gives the mouse back to the desktop.
void device_unacquire() {
  if (device) device->Unacquire();
}

void device_forget() {
  device->Release();
  device = nullptr;
  device_state = no_device;
}

void set_up() {
  const DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE},
                         buffer_events};
  if (SUCCEEDED(device->SetCooperativeLevel(window_state().screen_window, mouse_level)) &&
      SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph)) && SUCCEEDED(device->Acquire()))
    device_state = acquired;
}

// Movement adds up with wrap-around, as 32-bit hardware counters do.
void add(std::int32_t& sum, DWORD movement) {
  sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + movement);
}

void event_apply(const DIDEVICEOBJECTDATA& event) {
  const std::int32_t pressed = (event.dwData & 0x80) ? 1 : 0;
  switch (event.dwOfs) {
    case DIMOFS_X: add(mouse.dx, event.dwData); break;
    case DIMOFS_Y: add(mouse.dy, event.dwData); break;
    case DIMOFS_Z: add(mouse.row[row_wheel], event.dwData); break;
    case DIMOFS_BUTTON0: mouse.row[row_left] = pressed; break;
    case DIMOFS_BUTTON1: mouse.row[row_right] = pressed; break;
    case DIMOFS_BUTTON2: mouse.row[row_middle] = pressed; break;
    default: break;  // the fourth button
  }
}

// Upper bound first, so that without a screen (size 0) the position stays at 0.
std::int32_t inside(std::int32_t position, std::int32_t movement, std::int32_t size) {
  std::int64_t moved = std::int64_t{position} + movement;
  if (moved >= size) moved = std::int64_t{size} - 1;
  if (moved < 0) moved = 0;
  return static_cast<std::int32_t>(moved);
}

// Held inside the screen as the device's moves are, whatever the frame says.
void fed_take(const InputFrame& frame) {
  mouse.x = inside(frame.x, 0, window_state().screen_width);
  mouse.y = inside(frame.y, 0, window_state().screen_height);
  mouse.row[row_wheel] = frame.wheel;
  mouse.row[row_left] = frame.buttons & 1;
  mouse.row[row_right] = (frame.buttons >> 1) & 1;
  mouse.row[row_middle] = (frame.buttons >> 2) & 1;
}
}  // namespace

int mouse_init() {
  IDirectInput7A* input = directinput_load();
  started = 1;
  window_state().deactivate_hook = device_unacquire;
  if (!input) return 0;
  if (device) device_forget();  // a second start begins with a fresh device
  void* made = nullptr;
  if (FAILED(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &made, nullptr)) ||
      !made)
    return 0;
  device = static_cast<IDirectInputDevice7*>(made);
  if (FAILED(device->SetDataFormat(&c_dfDIMouse))) {
    device_forget();
    return 0;
  }
  device_state = set_up_pending;
  return 1;
}

int mouse_poll() {
  int result = 0;
  DWORD count = buffer_events;
  mouse.dx = mouse.dy = mouse.row[row_wheel] = 0;
  if (const InputFrame* fed = input_frame_fed()) {
    fed_take(*fed);
    return 1;
  }
  if (!device) return 0;
  if (!window_state().active) {
    device->Unacquire();  // the device state stays: the next read finds it not acquired
    return 0;
  }
  if (device_state == set_up_pending) set_up();
  const HRESULT read = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
  if (read == DI_OK) {
    result = 1;
    for (DWORD i = 0; i < count; ++i) event_apply(events[i]);
    mouse.x = inside(mouse.x, mouse.dx, window_state().screen_width);
    mouse.y = inside(mouse.y, mouse.dy, window_state().screen_height);
  } else if (read == DI_BUFFEROVERFLOW) {
    mouse.row[row_left] = mouse.row[row_right] = 0;  // their releases may be among the lost
  } else if (read == DIERR_INPUTLOST || read == DIERR_NOTACQUIRED) {
    // Only a set-up device: acquiring one whose set-up failed would keep the set-up from
    // being tried again (levels cannot change while acquired).
    if (window_state().active && device_state == acquired) device->Acquire();
  }
  return result;
}

int mouse_x() { return mouse.x; }
int mouse_y() { return mouse.y; }

int mouse_button(int n) {
  if (n < 0 || n >= row_size) return 0;
  return mouse.row[n];
}

void mouse_end() {
  if (!started) return;
  started = 0;
  ClipCursor(nullptr);
  if (device) device_forget();
  directinput_unload();
}

IDirectInputDevice7* mouse_device() { return device; }
