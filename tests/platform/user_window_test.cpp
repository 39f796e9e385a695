// Windows of the message layer: activation as windows are shown and hidden.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user.h"

namespace {

// Global because the window procedure has no other way to report; each step clears it first, so it
// holds only what one ShowWindow call caused.
std::vector<WPARAM> activations;  // wparam of every WM_ACTIVATE the test window got

// Records the activation state before the default handling, so every WM_ACTIVATE is counted
// whatever DefWindowProcA then does.
LRESULT record_activations(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ACTIVATE) activations.push_back(wparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST(UserWindowTest, ShowingActivatesAndHidingTheActiveWindowDeactivates) {
  WNDCLASSEXA window_class;
  window_class.cbSize = 48;
  window_class.lpfnWndProc = record_activations;
  window_class.lpszClassName = "Activation Test";
  ASSERT_NE(RegisterClassExA(&window_class), 0);
  HWND window = CreateWindowExA(0, "Activation Test", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  struct Step {
    const char* name;
    int command;
    std::vector<WPARAM> sent;
  };
  // Each step starts from the state the one before left: SW_HIDE on a hidden window sends nothing,
  // the first show activates once, a repeated show sends nothing, and hiding the active window
  // deactivates it.
  const Step steps[] = {
      {"hiding a hidden window", SW_HIDE, {}}, {"showing", SW_SHOWMAXIMIZED, {WA_ACTIVE}},
      {"showing again", SW_SHOWMAXIMIZED, {}}, {"hiding the active window", SW_HIDE, {WA_INACTIVE}},
      {"hiding it again", SW_HIDE, {}},        {"showing it again", SW_SHOWMAXIMIZED, {WA_ACTIVE}},
  };
  for (const Step& step : steps) {
    activations.clear();
    ShowWindow(window, step.command);
    EXPECT_EQ(activations, step.sent) << step.name;
  }
  // The window is marked inactive by this message alone and stays visible, so the hide below
  // checks that no second WA_INACTIVE is sent.
  SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);  // the focus went elsewhere
  activations.clear();
  ShowWindow(window, SW_HIDE);
  EXPECT_TRUE(activations.empty()) << "an inactive window is hidden without a message";
  DestroyWindow(window);
}

}  // namespace
