// The system keyboard: one byte per scan code, 0x80 while the key is held.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/dinput_devices.h"

namespace {
constexpr int left_logo_key = 0xDB;
constexpr int right_logo_key = 0xDC;

// Key state is a 256-byte table indexed by event code, and each accepted key event changes the
// table and is queued through buffer_add, so state reads and buffered reads see the same changes.
class KeyboardDevice final : public IDirectInputDevice7 {
 public:
  KeyboardDevice() : IDirectInputDevice7(c_dfDIKeyboard) {}

 private:
  void input_handle(const Event& event) override {
    if (event.kind != EventKind::key_down && event.kind != EventKind::key_up) return;
    // Codes outside 0..255 are dropped, since they would index past keys_.
    if (event.code < 0 || event.code >= static_cast<int>(keys_.size())) return;
    const bool logo = event.code == left_logo_key || event.code == right_logo_key;
    // With DISCL_NOWINKEY set, the logo keys change neither the table nor the buffer.
    if (logo && (level() & DISCL_NOWINKEY)) return;
    const BYTE data = event.kind == EventKind::key_down ? 0x80 : 0x00;
    keys_[event.code] = data;
    buffer_add(static_cast<DWORD>(event.code), data, false);
  }

  // On release every key reads as up, so a key held when input was lost does not stay down.
  void input_release() override { keys_.fill(0); }

  // Copies all 256 bytes, so the caller's buffer must hold that many.
  void state_take(void* data) override { std::memcpy(data, keys_.data(), keys_.size()); }

  std::array<BYTE, 256> keys_{};
};
}  // namespace

IDirectInputDevice7* dinput_keyboard_create() { return new KeyboardDevice; }
