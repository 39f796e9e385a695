// XInput loaded by name and polled; its button bits and stick turned into pad states.
#include "platform/win32/win32_pads.h"

#include <algorithm>

namespace {
// Reads XInput pads as pad states. The constructor loads the first XInput library found and looks
// up its state function. Each pads_read clears the readings and polls every slot, except an empty
// slot already asked within the last second. It turns each answer into a pad state through
// win32_pad_state and hands the list to the shared steering, whose events event_take returns.
struct ButtonBit {
  std::uint16_t xinput;
  PadButton bit;
};
// XInput bits with no entry here are dropped.
constexpr ButtonBit button_bits[] = {
    {0x0001, pad_up},
    {0x0002, pad_down},
    {0x0004, pad_left},
    {0x0008, pad_right},
    {0x0010, pad_start},
    {0x0020, pad_back},
    {0x0040, pad_left_stick},
    {0x0080, pad_right_stick},
    {0x0100, pad_left_shoulder},
    {0x0200, pad_right_shoulder},
    {0x1000, pad_a},
    {0x2000, pad_b},
    {0x4000, pad_x},
    {0x8000, pad_y},
};
constexpr const wchar_t* libraries[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"};
constexpr std::uint32_t empty_ask_ms = 1000;

// -32768 divided by 32767 falls just below -1, so it is clamped; 32767 gives exactly 1.
float axis_share(std::int16_t value) { return std::max(-1.0f, value / 32767.0f); }
}  // namespace

PadState win32_pad_state(std::uint16_t buttons, std::int16_t stick_x, std::int16_t stick_y) {
  PadState state;
  for (const ButtonBit& entry : button_bits)
    if (buttons & entry.xinput) state.buttons |= entry.bit;
  state.stick_x = axis_share(stick_x);
  // Negated so a stick pushed up gives a negative y.
  state.stick_y = -axis_share(stick_y);
  return state;
}

Win32Pads::Win32Pads() {
  for (const wchar_t* name : libraries) {
    library_ = LoadLibraryW(name);
    if (library_) break;
  }
  if (library_)
    get_state_ = reinterpret_cast<GetState>(
        reinterpret_cast<void*>(GetProcAddress(library_, "XInputGetState")));
}

Win32Pads::~Win32Pads() {
  if (library_) FreeLibrary(library_);
}

void Win32Pads::pads_read(std::uint32_t now_ms) {
  if (!get_state_) return;
  readings_.clear();
  for (int slot = 0; slot < slots; ++slot) {
    // The unsigned subtraction keeps the one-second wait right when the millisecond tick wraps.
    if (!present_[slot] && asked_[slot] && now_ms - empty_asked_ms_[slot] < empty_ask_ms) continue;
    State state{};
    asked_[slot] = true;
    present_[slot] = get_state_(static_cast<DWORD>(slot), &state) == ERROR_SUCCESS;
    if (!present_[slot]) {
      empty_asked_ms_[slot] = now_ms;
      continue;
    }
    readings_.push_back(
        {slot, win32_pad_state(state.pad.buttons, state.pad.thumb_left_x, state.pad.thumb_left_y)});
  }
  // Steering gets the whole list on each read, empty when no pad answered.
  steering_.pads_read(readings_, now_ms);
}
