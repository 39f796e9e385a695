// The keyboard snapshot over DirectInput's system keyboard.
#include "input/keyboard.h"

#include <algorithm>

#include "input/input_frame.h"
#include "key_codes.h"
#include "window/window_private.h"
#include "platform/dinput.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "core/runtime_private.h"

namespace {
enum DeviceState { no_device = 0, formatted = 1, acquired = 2 };

struct Keyboard {
  int started;
  IDirectInputDevice7* device;
  int device_state;
  BYTE keys[256];
  int text_wanted;
};
Keyboard keyboard;

constexpr int key_count = 256;
constexpr BYTE key_held = 0x80;
// In front only, other programs keep the keyboard, the logo keys are off.
constexpr DWORD keyboard_level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;

// The standard key table format, built at run time in the object heap, which lives until
// the process ends.
const DIOBJECTDATAFORMAT* key_objects_build() {
  auto* objects = static_cast<DIOBJECTDATAFORMAT*>(
      HeapAlloc(runtime_object_heap(), 0, key_count * sizeof(DIOBJECTDATAFORMAT)));
  if (!objects) return nullptr;
  for (DWORD key = 0; key < key_count; ++key)
    objects[key] = {&GUID_Key, key, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(key), 0};
  return objects;
}

// Once the window was asked to close, Escape reads held for good, whatever the device's
// state (it is not acquired while the game is in the background): every screen of the game
// ends on Escape.
bool escape_forced(int code) {
  return window_state().close_requested && (code == DIK_ESCAPE || code == -1);
}

void device_forget() {
  keyboard.device->Release();
  keyboard.device = nullptr;
}

int fed_key_down(const InputFrame& frame, int code) {
  if (code == -1) {
    // A byte at a time, as verifying a run asks this several times a frame; code 255, the
    // last byte's top bit, is never looked at.
    static_assert(sizeof frame.keys * 8 == key_count);
    const std::uint8_t* last = frame.keys + sizeof frame.keys - 1;
    return std::any_of(frame.keys, last, [](std::uint8_t keys) { return keys != 0; }) ||
                   (*last & 0x7F) != 0
               ? 1
               : 0;
  }
  if (code < 0 || code >= key_count) return 0;
  return input_key(frame, code) ? key_held : 0;
}
}  // namespace

int keyboard_init() {
  IDirectInput7A* input = directinput_load();
  keyboard.started = 1;
  if (!input) return 0;
  if (keyboard.device_state != no_device) return 1;
  const DIOBJECTDATAFORMAT* objects = key_objects_build();
  if (!objects) return 0;
  void* device = nullptr;
  if (FAILED(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &device, nullptr)))
    return 0;
  keyboard.device = static_cast<IDirectInputDevice7*>(device);
  const DIDATAFORMAT format{sizeof(DIDATAFORMAT),
                            sizeof(DIOBJECTDATAFORMAT),
                            DIDF_RELAXIS,
                            key_count,
                            key_count,
                            objects};
  if (FAILED(keyboard.device->SetDataFormat(&format))) {
    device_forget();  // a refused format leaves no device behind
    return 0;
  }
  keyboard.device_state = formatted;
  return 1;
}

int keyboard_poll() {
  if (input_frame_fed()) return 1;
  if (!keyboard.device) return 0;
  if (keyboard.device_state == formatted) {
    // Failures show in the read below.
    keyboard.device->SetCooperativeLevel(window_state().screen_window, keyboard_level);
    keyboard.device->Acquire();
    keyboard.device_state = acquired;
  }
  if (FAILED(keyboard.device->GetDeviceState(key_count, keyboard.keys))) {
    keyboard.device_state = formatted;  // level and acquisition again on the next poll
    return 0;
  }
  return 1;
}

int key_down(int code) {
  if (const InputFrame* fed = input_frame_fed()) return fed_key_down(*fed, code);
  if (escape_forced(code)) return code == -1 ? 1 : key_held;
  if (keyboard.device_state != acquired) return 0;
  if (code == -1) {
    // Code 255 is never looked at.
    return std::any_of(keyboard.keys, keyboard.keys + key_count - 1,
                       [](BYTE key) { return key & key_held; })
               ? 1
               : 0;
  }
  if (code < 0 || code >= key_count) return 0;
  return keyboard.keys[code] & key_held;
}

void keyboard_text_input(int wanted) {
  const int now = wanted ? 1 : 0;
  if (now == keyboard.text_wanted) return;
  if (WindowTextInput(window_state().screen_window, now)) keyboard.text_wanted = now;
}

void keyboard_end() {
  if (!keyboard.started) return;
  keyboard.started = 0;
  if (keyboard.device) {
    keyboard.device->Unacquire();
    device_forget();
  }
  keyboard.device_state = no_device;  // nothing is left to read from
  keyboard.text_wanted = 0;
  directinput_unload();
}
