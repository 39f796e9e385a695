// The mouse: position kept inside the screen, buttons and wheel from the buffered events,
// lost events, fast sweeps, an inactive screen and the way back.
#include <cstdint>

#include "input_fixture.h"
#include "platform/dinput.h"
#include "platform/fault.h"
#include "platform/user/user_private.h"

namespace {
// Buttons are numbered from 0 in the events, while mouse_button reads them one higher (left is 1,
// right 2, middle 3), and entry 0 holds the wheel. The fourth button has no entry the tests check.
constexpr int left = 0, right = 1, middle = 2, fourth = 3;

// Every test starts after one successful poll, so the device is already acquired and the pointer
// captured before the test sends its own events.
class MouseTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The position lives as long as the process: start every test in the corner.
    send({move(-100000, -100000)});
    // The huge negative movement is held at the edges, so one poll brings the pointer to (0, 0)
    // from wherever an earlier test left it.
    ASSERT_EQ(mouse_poll(), 1);
    ASSERT_EQ(mouse_x(), 0);
    ASSERT_EQ(mouse_y(), 0);
  }
  // Takes the expected left, right and middle states and checks them as mouse_button 1, 2 and 3.
  void buttons_expect(int l, int r, int m) {
    EXPECT_EQ(mouse_button(1), l);
    EXPECT_EQ(mouse_button(2), r);
    EXPECT_EQ(mouse_button(3), m);
  }
};

TEST_F(MouseTest, PositionAddsUpAndStaysInsideTheScreen) {
  struct Step {
    int dx, dy, x, y;
  };
  // Each step adds to the one before: (100, 50) moved by (-30, 20) gives (70, 70). Adding 5000
  // stops x at 799, and a further +1 leaves it there. The INT32_MAX and INT32_MIN step must reach
  // the edges without wrapping.
  const Step steps[] = {{100, 50, 100, 50},   {-30, 20, 70, 70}, {5000, 0, 799, 70},
                        {0, 5000, 799, 599},  {1, 1, 799, 599},  {-1, -1, 798, 598},
                        {-9000, -9000, 0, 0}, {-1, -1, 0, 0},    {INT32_MAX, INT32_MIN, 799, 0}};
  for (const Step& s : steps) {
    send({move(s.dx, s.dy)});
    ASSERT_EQ(mouse_poll(), 1);
    EXPECT_EQ(mouse_x(), s.x) << s.dx << "," << s.dy;
    EXPECT_EQ(mouse_y(), s.y) << s.dx << "," << s.dy;
  }
}

TEST_F(MouseTest, ButtonsFollowTheirLastEventOfThePoll) {
  send({button(true, left), button(true, middle)});
  ASSERT_EQ(mouse_poll(), 1);
  buttons_expect(1, 0, 1);
  // The right button goes down and the left comes up. The fourth button changes none of the three
  // read, and the middle keeps its press from the earlier poll, giving (0, 1, 1).
  send({button(true, right), button(false, left), button(true, fourth)});
  ASSERT_EQ(mouse_poll(), 1);
  buttons_expect(0, 1, 1);
  ASSERT_EQ(mouse_poll(), 1);  // nothing new: they stay
  buttons_expect(0, 1, 1);
}

TEST_F(MouseTest, AClickBetweenTwoPollsReadsDownAtTheFirstAndUpAtTheNext) {
  // The press and the release fall into one poll. That poll reports the press, the next one
  // reports the release, and both moves count in full (3 + 4 = 7).
  send({button(true, left), move(3, 0), button(false, left), move(4, 0)});
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_button(1), 1);
  EXPECT_EQ(mouse_x(), 7) << "movement is not held back";
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_button(1), 0);
}

TEST_F(MouseTest, WheelSumOfTheLastPollIsEntryZero) {
  // The wheel entry is one poll's sum: 120 + 240 - 120 = 240. The next poll, with no wheel events,
  // reads 0, so the sum is not carried over.
  send({wheel(120), wheel(240), move(3, 0), wheel(-120)});
  ASSERT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_button(0), 240);
  ASSERT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_button(0), 0);
}

TEST_F(MouseTest, OtherButtonNumbersAnswerZero) {
  send({wheel(120), button(true, left), button(true, right), button(true, middle)});
  ASSERT_EQ(mouse_poll(), 1);
  for (int n : {-1, 4, 100, INT32_MIN, INT32_MAX}) EXPECT_EQ(mouse_button(n), 0) << n;
}

TEST_F(MouseTest, TooManyEventsLoseMovementAndReleaseLeftAndRight) {
  // The 27 events sent after the first poll are more than one poll takes. That poll returns 0,
  // leaves the position at (200, 100), reads left and right as up and keeps the middle down. The
  // next poll returns 1 without the lost move.
  send({move(200, 100), button(true, left), button(true, right), button(true, middle)});
  ASSERT_EQ(mouse_poll(), 1);
  send({move(50, 50)});
  for (int i = 0; i < 13; ++i) send({button(true, fourth), button(false, fourth)});
  EXPECT_EQ(mouse_poll(), 0);
  EXPECT_EQ(mouse_x(), 200);
  EXPECT_EQ(mouse_y(), 100);
  buttons_expect(0, 0, 1);
  EXPECT_EQ(mouse_poll(), 1);  // the loss was taken away with it
  EXPECT_EQ(mouse_x(), 200);
}

TEST_F(MouseTest, ThousandHertzSweepArrivesWhole) {
  // A second of a 1000 Hz mouse between two frames, with a click in the middle.
  for (int i = 0; i < 1000; ++i) {
    // Even steps move down and odd steps move right, 500 of each, so the total is (500, 500). The
    // press sent at step 500 still counts.
    send({i % 2 ? move(1, 0) : move(0, 1)});
    if (i == 500) send({button(true, left)});
  }
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_x(), 500);
  EXPECT_EQ(mouse_y(), 500);
  EXPECT_EQ(mouse_button(1), 1);
}

TEST_F(MouseTest, InactiveScreenLeavesPositionAndButtonsUntilReadingResumes) {
  send({move(100, 100), button(true, left)});
  ASSERT_EQ(mouse_poll(), 1);
  EXPECT_TRUE(backend.pointer_captured());

  focus(false);
  ASSERT_EQ(screen_is_active(), 0);
  EXPECT_FALSE(backend.pointer_captured());
  send({move(50, 50), button(false, left)});  // somewhere else on the desktop
  // While the screen is inactive, polls return 0 and the position and buttons stay as the last
  // good poll left them.
  EXPECT_EQ(mouse_poll(), 0);
  EXPECT_EQ(mouse_poll(), 0);
  EXPECT_EQ(mouse_x(), 100);
  EXPECT_EQ(mouse_y(), 100);
  EXPECT_EQ(mouse_button(1), 1);

  focus(true);
  ASSERT_EQ(screen_is_active(), 1);
  send({move(7, 0)});
  // The first poll after the focus returns acquires the device, drops the move of 7 and returns 0.
  // Only the next poll applies (5, -5), giving (105, 95).
  EXPECT_EQ(mouse_poll(), 0);  // acquires again; what came before is not ours
  EXPECT_EQ(mouse_x(), 100);
  EXPECT_EQ(mouse_button(1), 1);
  EXPECT_TRUE(backend.pointer_captured());

  send({move(5, -5), button(false, left)});
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_x(), 105);
  EXPECT_EQ(mouse_y(), 95);
  EXPECT_EQ(mouse_button(1), 0);
}

TEST_F(MouseTest, DeactivationMessageReleasesTheMouse) {
  ASSERT_TRUE(backend.pointer_captured());
  // Calls the window procedure directly with WM_ACTIVATE, without a message pump. Inactive
  // releases the capture, and active again needs one poll returning 0 before movement counts.
  window_procedure(window_state().screen_window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(backend.pointer_captured());
  window_procedure(window_state().screen_window, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(mouse_poll(), 0);
  send({move(3, 4)});
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_EQ(mouse_x(), 3);
  EXPECT_EQ(mouse_y(), 4);
}

TEST_F(MouseTest, FailedSetUpIsTriedAgainOnTheNextPoll) {
  mouse_end();
  ASSERT_EQ(mouse_init(), 1);
  // Each set-up step fails once, so that poll returns 0 and captures nothing. The move sent with
  // each failed poll is not applied: x stays 0, and the poll that succeeds applies only its own
  // move, giving 10.
  for (FaultKey failing : {FaultKey::dinput_set_cooperative_level, FaultKey::dinput_set_property,
                           FaultKey::dinput_acquire}) {
    fault_fail_next(failing, 1);
    send({move(10, 10)});
    EXPECT_EQ(mouse_poll(), 0) << fault_key_name(failing);
    EXPECT_FALSE(backend.pointer_captured()) << fault_key_name(failing);
  }
  EXPECT_EQ(mouse_x(), 0);
  send({move(10, 10)});
  EXPECT_EQ(mouse_poll(), 1);
  EXPECT_TRUE(backend.pointer_captured());
  EXPECT_EQ(mouse_x(), 10);
}

TEST_F(MouseTest, FailedInitLeavesNoDevice) {
  mouse_end();
  // Each failing step is followed by mouse_end, so the next mouse_init starts from nothing.
  for (FaultKey failing : {FaultKey::dinput_create_device, FaultKey::dinput_set_data_format}) {
    fault_fail_next(failing, 1);
    EXPECT_EQ(mouse_init(), 0) << fault_key_name(failing);
    EXPECT_EQ(mouse_device(), nullptr) << fault_key_name(failing);
    EXPECT_EQ(mouse_poll(), 0) << fault_key_name(failing);
    mouse_end();
  }
}

TEST_F(MouseTest, EndFreesTheCursor) {
  const RECT corner{0, 0, 10, 10};
  // Sets a clip rectangle that mouse_end must lift: afterwards cursor_clip reports no clip, no
  // device remains and polls return 0.
  ClipCursor(&corner);
  mouse_end();
  RECT clip;
  EXPECT_FALSE(cursor_clip(&clip));
  EXPECT_EQ(mouse_device(), nullptr);
  EXPECT_EQ(mouse_poll(), 0);
}
}  // namespace
