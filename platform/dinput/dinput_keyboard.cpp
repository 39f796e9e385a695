// The system keyboard: one byte per scan code, 0x80 while the key is held or pressed since
// the last read.
#include <algorithm>
#include <array>
#include <bitset>

#include "platform/dinput/dinput_devices_private.h"

namespace {
constexpr int left_logo_key = 0xDB;
constexpr int right_logo_key = 0xDC;

class KeyboardDevice final : public IDirectInputDevice7 {
 public:
  KeyboardDevice() : IDirectInputDevice7(c_dfDIKeyboard) {}

 private:
  void input_handle(const Event& event) override {
    if (event.kind != EventKind::key_down && event.kind != EventKind::key_up) return;
    if (event.code < 0 || event.code >= static_cast<int>(keys_.size())) return;
    const bool logo = event.code == left_logo_key || event.code == right_logo_key;
    if (logo && (level() & DISCL_NOWINKEY)) return;
    const BYTE data = event.kind == EventKind::key_down ? 0x80 : 0x00;
    keys_[event.code] = data;
    if (data) unread_presses_.set(static_cast<std::size_t>(event.code));
    buffer_add(static_cast<DWORD>(event.code), data, false);
  }

  void input_release() override {
    keys_.fill(0);
    unread_presses_.reset();
  }

  // A key pressed and let go between two reads (a tap shorter than a frame) still reads
  // down once, so that no press goes unseen; a held key reads as it is.
  void state_take(void* data) override {
    auto* table = static_cast<BYTE*>(data);
    for (std::size_t key = 0; key < keys_.size(); ++key)
      table[key] = unread_presses_[key] ? BYTE{0x80} : keys_[key];
    unread_presses_.reset();
  }

  // Taps from before the device was ours are not reported.
  void acquisition_changed(bool acquired) override {
    if (acquired) unread_presses_.reset();
  }

  std::array<BYTE, 256> keys_{};
  std::bitset<256> unread_presses_;
};
}  // namespace

IDirectInputDevice7* dinput_keyboard_create() { return new KeyboardDevice; }
