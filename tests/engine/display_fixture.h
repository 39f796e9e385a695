// A started runtime with the display library on the headless backend; every presented frame
// is kept. Focus and key events are sent "now" and arrive at the next flip's message pump.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/screen_private.h"
#include "display/sprite_private.h"
#include "window/window_private.h"
#include "engine.h"
#include "platform/ddraw/ddraw_private.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel/kernel_private.h"
#include "platform/user/user_private.h"
#include "tests/engine/core/runtime_fixture.h"

class DisplayTest : public RuntimeTest {
 protected:
  void libraries_end() override { runtime_end(); }

  void SetUp() override {
    backend.frame_observer_set([this](const std::uint32_t* pixels, int width, int height, int) {
      last_frame.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    });
    backend_set(&backend);
    RuntimeTest::SetUp();
    ASSERT_NE(engine_display_start(), 0);
  }

  void TearDown() override {
    RuntimeTest::TearDown();
    directdraw_mode_formats_reset();
    backend_set(nullptr);
  }

  void send(const Event& event) { backend.script_add(backend.frames_presented(), event); }
  // Losing the focus runs the window procedure in a message pump (a flip would wait for the
  // focus to come back); regaining it runs it in a flip, which then finds the display lost.
  void focus(bool gained) {
    send({gained ? EventKind::focus_gained : EventKind::focus_lost, 0, 0, 0});
    if (gained)
      screen_flip();
    else
      messages_dispatch();
  }
  static void messages_dispatch() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  HeadlessBackend backend;
  std::vector<std::uint32_t> last_frame;
};
