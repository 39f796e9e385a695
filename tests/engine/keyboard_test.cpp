// The keyboard snapshot: what key_down answers before and after polls, for held keys, for
// any key, across a focus loss, and how the keyboard shares DirectInput with the mouse.
#include <climits>
#include <optional>

#include "key_codes.h"
#include "input_fixture.h"
#include "platform/fault.h"
#include "platform/kernel/kernel_private.h"

namespace {
using KeyboardTest = InputTest;

constexpr int escape = DIK_ESCAPE, letter_a = DIK_A, up_arrow = DIK_UP,
              keypad_enter = DIK_NUMPADENTER;

TEST_F(KeyboardTest, NothingIsDownBeforeTheFirstPoll) {
  send({key(true, escape), key(true, letter_a)});
  screen_flip();
  for (int code : {-1, escape, letter_a, 255}) EXPECT_EQ(key_down(code), 0) << code;
}

TEST_F(KeyboardTest, HeldKeysReadAs128AndReleasedOnesAsZero) {
  send({key(true, escape), key(true, up_arrow), key(true, keypad_enter), key(false, keypad_enter)});
  ASSERT_EQ(keyboard_poll(), 1);
  struct Case {
    int code, expected;
  };
  // Keypad Enter was tapped between two polls: it reads down once.
  for (Case c : {Case{escape, 128}, {up_arrow, 128}, {keypad_enter, 128}, {letter_a, 0}, {-1, 1}})
    EXPECT_EQ(key_down(c.code), c.expected) << c.code;

  send({key(false, escape), key(false, up_arrow)});
  ASSERT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(escape), 0);
  EXPECT_EQ(key_down(keypad_enter), 0);
  EXPECT_EQ(key_down(-1), 0);
}

TEST_F(KeyboardTest, AnyKeyDoesNotLookAtCode255) {
  send({key(true, 255)});
  ASSERT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(255), 128);
  EXPECT_EQ(key_down(-1), 0);
  send({key(true, 254)});
  ASSERT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(-1), 1);
}

TEST_F(KeyboardTest, CodesOutsideTheTableAnswerZero) {
  for (int code = 0; code < 255; ++code) send({key(true, code)});
  ASSERT_EQ(keyboard_poll(), 1);
  for (int code : {-2, 256, 1000, INT_MIN, INT_MAX}) EXPECT_EQ(key_down(code), 0) << code;
}

TEST_F(KeyboardTest, KeysReadUpWhileTheWindowIsAwayAndNormallyOnceItIsBack) {
  send({key(true, escape)});
  ASSERT_EQ(keyboard_poll(), 1);
  ASSERT_EQ(key_down(escape), 128);

  focus(false);
  EXPECT_EQ(keyboard_poll(), 0);
  EXPECT_EQ(key_down(escape), 0);
  EXPECT_EQ(key_down(-1), 0);
  send({key(true, letter_a)});  // typed into another program
  EXPECT_EQ(keyboard_poll(), 0);
  EXPECT_EQ(key_down(letter_a), 0);

  focus(true);
  EXPECT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(-1), 0);  // Escape was let go while away
  send({key(true, letter_a)});
  EXPECT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(letter_a), 128);
}

TEST_F(KeyboardTest, ACloseRequestHoldsEscapeForGoodAlsoWhileAway) {
  send({{EventKind::close, 0, 0, 0}});
  screen_flip();  // the window procedure takes the close message
  for (int i = 0; i < 2; ++i) {
    keyboard_poll();
    EXPECT_EQ(key_down(escape), 128);
    EXPECT_EQ(key_down(-1), 1);
    EXPECT_EQ(key_down(letter_a), 0);
    focus(false);  // the second round: not acquired
  }
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);  // a new screen has no close pending
  EXPECT_EQ(key_down(escape), 0);
}

TEST_F(KeyboardTest, StartUpLeavesThreeLoadsAndTheEndOne) {
  // The fixture started like the game: engine_display_start, mouse_init, keyboard_init.
  mouse_end();
  keyboard_end();
  ASSERT_NE(directinput_object(), nullptr);
  EXPECT_EQ(library_load_count("DINPUT.DLL"), 1);
  directinput_unload();
  EXPECT_EQ(directinput_object(), nullptr);
  EXPECT_EQ(library_load_count("DINPUT.DLL"), 0);
}

TEST_F(KeyboardTest, SecondInitCreatesNoSecondDevice) {
  fault_fail_next(FaultKey::dinput_create_device, 1);
  EXPECT_EQ(keyboard_init(), 1);
  directinput_unload();  // the extra load
  send({key(true, escape)});
  ASSERT_EQ(keyboard_poll(), 1);
  EXPECT_EQ(key_down(escape), 128);
}

// keyboard_init on its own, without the fixture's start-up.
class KeyboardStartTest : public RuntimeTest {
 protected:
  void SetUp() override {
    backend_set(&backend);
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();  // its keyboard_end matches the one load
    library_set_missing("DINPUT.DLL", false);
    backend_set(nullptr);
  }
  HeadlessBackend backend;
};

TEST_F(KeyboardStartTest, FailedInitLeavesEveryKeyUp) {
  struct Case {
    const char* what;
    std::optional<FaultKey> failing;
  };
  for (Case c : {Case{"no library", std::nullopt},
                 {"no device", FaultKey::dinput_create_device},
                 {"format refused", FaultKey::dinput_set_data_format}}) {
    if (c.failing)
      fault_fail_next(*c.failing, 1);
    else
      library_set_missing("DINPUT.DLL", true);
    EXPECT_EQ(keyboard_init(), 0) << c.what;
    EXPECT_EQ(keyboard_poll(), 0) << c.what;
    EXPECT_EQ(key_down(-1), 0) << c.what;
    keyboard_end();
    library_set_missing("DINPUT.DLL", false);
  }
  EXPECT_EQ(directinput_object(), nullptr);  // every load was matched
}
}  // namespace
