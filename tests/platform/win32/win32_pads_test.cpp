// The Win32 backend's gamepads: XInput's button bits and stick as pad states (its y axis
// points up, the pad steering's down), and a machine without pads reading none.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/win32_pads.h"

namespace {

TEST(Win32Pads, XinputButtonsAndStickBecomePadStates) {
  struct {
    std::uint16_t xinput;
    std::uint32_t buttons;
  } const cases[] = {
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
      {0x0400, 0},
      {0x1000, pad_a},
      {0x2000, pad_b},
      {0x4000, pad_x},
      {0x8000, pad_y},
      {0x1001, pad_a | pad_up},
  };
  for (const auto& c : cases) EXPECT_EQ(win32_pad_state(c.xinput, 0, 0).buttons, c.buttons);
  const PadState pushed = win32_pad_state(0, 32767, 32767);  // right and up
  EXPECT_FLOAT_EQ(pushed.stick_x, 1.0f);
  EXPECT_FLOAT_EQ(pushed.stick_y, -1.0f);
  const PadState pulled = win32_pad_state(0, -32768, -32768);
  EXPECT_FLOAT_EQ(pulled.stick_x, -1.0f);
  EXPECT_FLOAT_EQ(pulled.stick_y, 1.0f);
}

TEST(Win32Pads, WithoutPadsNothingIsRead) {
  Win32Pads pads;
  Event event;
  for (std::uint32_t ms = 0; ms < 3000; ms += 500) {
    pads.pads_read(ms);
    EXPECT_FALSE(pads.event_take(event));
  }
}

}  // namespace
