// The pointer's first position, in a process of its own: the position lives as long as the
// process, so only a fresh one shows where it starts.
#include "input_fixture.h"

namespace {
using MouseStartTest = InputTest;

TEST_F(MouseStartTest, PointerStartsInTheTopLeftCorner) {
  EXPECT_EQ(mouse_x(), 0);
  EXPECT_EQ(mouse_y(), 0);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(mouse_poll(), 1);
    screen_flip();
  }
  EXPECT_EQ(mouse_x(), 0);
  EXPECT_EQ(mouse_y(), 0);
  EXPECT_EQ(mouse_button(1), 0);
}
}  // namespace
