// A frame of input taken from the engine's answers and fed back: while fed, the polls leave
// the devices alone and every answer comes from the frame, exactly as it was taken (the
// any-key query and code 255 included); unfed, the devices answer again.
#include "input/input_frame.h"
#include "input_fixture.h"

namespace {
using InputFrameTest = InputTest;

constexpr int escape = 1, letter_a = 30;

TEST_F(InputFrameTest, AFrameFedBackAnswersAsTheFrameTakenAndTheDevicesWait) {
  send({key(true, letter_a), key(true, 255), move(120, 80), button(true, 0)});
  mouse_poll();
  keyboard_poll();
  const InputFrame taken = input_frame_read();
  EXPECT_TRUE(input_key(taken, letter_a));
  EXPECT_TRUE(input_key(taken, 255));
  EXPECT_EQ(taken.x, 120);
  EXPECT_EQ(taken.buttons, 1);

  send({key(false, letter_a), key(false, 255), key(true, escape), move(5, 5), button(false, 0)});
  input_frame_feed(&taken);
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(input_frame_read(), taken);
  EXPECT_EQ(key_down(letter_a), 128);
  EXPECT_EQ(key_down(escape), 0);
  EXPECT_EQ(key_down(-1), 1);
  EXPECT_EQ(mouse_x(), 120);
  EXPECT_EQ(mouse_button(1), 1);

  input_frame_feed(nullptr);
  mouse_poll();
  keyboard_poll();
  EXPECT_EQ(key_down(letter_a), 0);
  EXPECT_EQ(key_down(escape), 128);
  EXPECT_EQ(mouse_x(), 125) << "the movement sent while fed comes after";
  EXPECT_EQ(mouse_button(1), 0);
}

// The any-key query reads no code 255, fed or not.
TEST_F(InputFrameTest, AFedCode255AloneIsNoKey) {
  InputFrame frame{};
  frame.keys[255 >> 3] = 0x80;
  input_frame_feed(&frame);
  keyboard_poll();
  EXPECT_EQ(key_down(255), 128);
  EXPECT_EQ(key_down(-1), 0);
  EXPECT_EQ(key_down(256), 0);
  input_frame_feed(nullptr);
}

// A fed pointer stays inside the screen as the device's does, whatever the frame holds.
TEST_F(InputFrameTest, AFedPointerIsHeldInsideTheScreen) {
  struct Case {
    int x, y, seen_x, seen_y;
  };
  const Case cases[] = {
      {1000000000, -5, 799, 0}, {-2147483647 - 1, 2147483647, 0, 599}, {400, 300, 400, 300}};
  for (const Case& c : cases) {
    InputFrame frame{};
    frame.x = c.x;
    frame.y = c.y;
    input_frame_feed(&frame);
    mouse_poll();
    EXPECT_EQ(mouse_x(), c.seen_x) << c.x;
    EXPECT_EQ(mouse_y(), c.seen_y) << c.y;
  }
  input_frame_feed(nullptr);
}

}  // namespace
