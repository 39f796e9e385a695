// The game's start-up as far as input needs it, on the headless backend: runtime, display
// (which starts the keyboard), mouse, keyboard again, an 800 x 600 screen. Events are sent
// "now": they arrive at the next pump (a flip or a device read).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "display/screen_private.h"
#include "display/sprite_private.h"
#include "window/window_private.h"
#include "engine.h"
#include "input/keyboard.h"
#include "input/mouse_private.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel/kernel_private.h"
#include "platform/user/user_private.h"
#include "tests/engine/core/runtime_fixture.h"

class InputTest : public RuntimeTest {
 protected:
  void libraries_end() override { runtime_end(); }

  void SetUp() override {
    backend_set(&backend);
    RuntimeTest::SetUp();
    ASSERT_NE(engine_display_start(), 0);
    ASSERT_EQ(mouse_init(), 1);
    ASSERT_NE(keyboard_init(), 0);
    ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  }

  void TearDown() override {
    RuntimeTest::TearDown();
    // The game's end leaves DirectInput loaded until the process exits; let it go here.
    while (directinput_object()) directinput_unload();
    backend_set(nullptr);
  }

  void send(std::initializer_list<Event> events) {
    for (const Event& event : events) backend.script_add(backend.frames_presented(), event);
  }
  // Deactivates the screen in a message pump (a flip would wait for the focus to come back)
  // or reactivates it in a flip; both run the window procedure.
  void focus(bool gained) {
    send({{gained ? EventKind::focus_gained : EventKind::focus_lost, 0, 0, 0}});
    if (gained) {
      screen_flip();
      return;
    }
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  static Event key(bool down, int code) {
    return {down ? EventKind::key_down : EventKind::key_up, code, 0, 0};
  }
  static Event move(int dx, int dy) { return {EventKind::mouse_move, 0, dx, dy}; }
  static Event button(bool down, int which) {
    return {down ? EventKind::mouse_button_down : EventKind::mouse_button_up, which, 0, 0};
  }
  static Event wheel(int dy) { return {EventKind::mouse_wheel, 0, 0, dy}; }

  HeadlessBackend backend;
};
