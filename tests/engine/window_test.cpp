// The shared window and the message queue: backend events as window messages, painting,
// the window procedure's answers, and the DirectDraw load count.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "key_codes.h"
#include "platform/kernel/kernel_private.h"
#include "platform/user/user_private.h"

namespace {
// Messages are recorded in a global because the window procedure is a free function. WM_PAINT is
// left out because it comes whenever the window is invalid, and the tables do not list it.
std::vector<std::pair<UINT, WPARAM>> received;

// Passing every message on to DefWindowProcA keeps the default handling, including the validation
// that stops repeated paints.
LRESULT recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) received.emplace_back(message, wparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

void pump() {
  MSG message;
  // Drains the queue completely, translating each message before dispatch as a normal loop does.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

struct MessageCase {
  const char* name;
  std::vector<Event> events;
  std::vector<std::pair<UINT, WPARAM>> messages;
};

class EventMessages : public ::testing::TestWithParam<MessageCase> {
 protected:
  // The backend is installed before the class and window are made, so both go through it. The
  // messages from showing the window are pumped and then cleared, so they stay out of each case's
  // comparison.
  void SetUp() override {
    backend_set(&backend);
    WNDCLASSEXA window_class{};
    window_class.lpfnWndProc = recording_procedure;
    window_class.lpszClassName = "Recording";
    RegisterClassExA(&window_class);
    window = CreateWindowExA(0, "Recording", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    ShowWindow(window, SW_SHOW);
    pump();
    received.clear();
  }
  void TearDown() override {
    DestroyWindow(window);
    backend_set(nullptr);
  }

  HeadlessBackend backend;
  HWND window = nullptr;
};

TEST_P(EventMessages, ArriveAsTheWindowProcedureExpects) {
  // Scripted at frame 0, all events are due at once, and one pump delivers them in script order.
  for (const Event& event : GetParam().events) backend.script_add(0, event);
  pump();
  EXPECT_EQ(received, GetParam().messages);
}

constexpr int alt = DIK_LMENU, tab = DIK_TAB;

// Releasing either Alt gives WM_SYSKEYUP with VK_MENU. Alt down gives no message, but a Tab
// release while Alt is held becomes WM_SYSKEYUP with VK_TAB. Buttons 0, 1 and 2 map to left, right
// and middle. Other keys and motion produce nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, EventMessages,
    ::testing::Values(
        MessageCase{"focus_lost", {{EventKind::focus_lost, 0, 0, 0}}, {{WM_ACTIVATE, WA_INACTIVE}}},
        MessageCase{
            "focus_gained", {{EventKind::focus_gained, 0, 0, 0}}, {{WM_ACTIVATE, WA_ACTIVE}}},
        MessageCase{"alt_up", {{EventKind::key_up, alt, 0, 0}}, {{WM_SYSKEYUP, VK_MENU}}},
        MessageCase{
            "right_alt_up", {{EventKind::key_up, DIK_RMENU, 0, 0}}, {{WM_SYSKEYUP, VK_MENU}}},
        MessageCase{"tab_up", {{EventKind::key_up, tab, 0, 0}}, {{WM_KEYUP, VK_TAB}}},
        MessageCase{"alt_tab",
                    {{EventKind::key_down, alt, 0, 0}, {EventKind::key_up, tab, 0, 0}},
                    {{WM_SYSKEYUP, VK_TAB}}},
        MessageCase{"other_key_up", {{EventKind::key_up, DIK_A, 0, 0}}, {}},
        MessageCase{"buttons",
                    {{EventKind::mouse_button_down, 0, 0, 0},
                     {EventKind::mouse_button_up, 1, 0, 0},
                     {EventKind::mouse_button_down, 2, 0, 0}},
                    {{WM_LBUTTONDOWN, 0}, {WM_RBUTTONUP, 0}, {WM_MBUTTONDOWN, 0}}},
        MessageCase{"close", {{EventKind::close, 0, 0, 0}}, {{WM_CLOSE, 0}}},
        MessageCase{"motion", {{EventKind::mouse_move, 0, 5, 5}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh window is made so the test sees showing from the start. ShowWindow returns false because
// the window was hidden before. Activation is delivered during the call, but paint stays queued
// and is peeked again until DefWindowProcA validates the window.
TEST_F(EventMessages, ShownWindowIsPaintedOnceAndActivated) {
  DestroyWindow(window);
  window =
      CreateWindowExA(0, "Recording", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED));
  EXPECT_EQ(received, (std::vector<std::pair<UINT, WPARAM>>{{WM_ACTIVATE, WA_ACTIVE}}));
  EXPECT_TRUE(backend.shown());
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));  // due until validated
  DispatchMessageA(&message);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

using WindowTest = DisplayTest;

TEST_F(WindowTest, SharedWindowIsMadeOnceHiddenAndTiny) {
  HWND first = window_handle();
  // A second init succeeds and keeps the first window rather than making another.
  EXPECT_EQ(window_init(), 1);
  EXPECT_EQ(window_handle(), first);
  const WindowFacts facts = window_facts(first);
  EXPECT_EQ(std::string(facts.class_name), "MultimediaBase Class");
  EXPECT_FALSE(facts.visible);
  EXPECT_EQ(facts.rect.right - facts.rect.left, 1);
}

// Button messages are answered 0 without asking to close. WM_CLOSE only sets the flag and leaves
// the window alive. Opening the screen invalidates the window, and painting validates it. The
// cursor show count is -1 while the screen is open and 0 after it closes.
TEST_F(WindowTest, ProcedureTakesCloseSwallowsButtonsAndPaints) {
  HWND window = window_handle();
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP})
    EXPECT_EQ(window_procedure(window, message, 0, 0), 0);
  EXPECT_EQ(window_state().close_requested, 0);
  EXPECT_EQ(window_procedure(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(window_state().close_requested, 1);
  EXPECT_TRUE(window_facts(window).exists);
  EXPECT_EQ(window_procedure(window, WM_ERASEBKGND, 0, 0), 1);
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  EXPECT_TRUE(window_facts(window).needs_paint);
  EXPECT_EQ(window_procedure(window, WM_PAINT, 0, 0), 1);
  EXPECT_FALSE(window_facts(window).needs_paint);
  EXPECT_EQ(cursor_show_count(), -1);
  screen_close();
  EXPECT_EQ(cursor_show_count(), 0);
}

TEST_F(WindowTest, DirectDrawIsSharedThroughALoadCount) {
  // One use already exists from the display start, so loading again returns the same object. One
  // unload leaves it alive with the DLL loaded once.
  IDirectDraw7* object = directdraw_object();  // engine_display_start took the first use
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(directdraw_load(), object);
  directdraw_unload();
  EXPECT_EQ(directdraw_object(), object);
  EXPECT_EQ(library_load_count("DDRAW.DLL"), 1);
  directdraw_unload();
  EXPECT_EQ(directdraw_object(), nullptr);
  EXPECT_EQ(library_load_count("DDRAW.DLL"), 0);

  // A load that fails still adds a use, so the load after it brings the count to 2. The final
  // unload then leaves 1.
  library_set_missing("DDRAW.DLL", true);
  EXPECT_EQ(directdraw_load(), nullptr);  // counted all the same
  library_set_missing("DDRAW.DLL", false);
  EXPECT_NE(directdraw_load(), nullptr);
  directdraw_unload();
  EXPECT_NE(directdraw_object(), nullptr);  // the count is 1 again, for sprites_end
}
}  // namespace
