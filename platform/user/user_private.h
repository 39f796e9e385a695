// The window and message services' insides for the rest of the platform and its tests:
// what the engine's interface in user.h does not offer.
#pragma once
#include "platform/user.h"

// A service that watches a window's dispatched messages after its procedure has run
// (DirectDraw in exclusive mode watches activation).
class WindowWatcher {
 public:
  virtual ~WindowWatcher() = default;
  virtual void window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};
void window_watch(HWND window, WindowWatcher* watcher);  // null stops watching

// Tests: the window facts the services keep.
struct WindowFacts {
  bool exists = false;
  bool visible = false;
  bool needs_paint = false;
  RECT rect{0, 0, 0, 0};
  const char* title = "";
  const char* class_name = "";
};
WindowFacts window_facts(HWND window);
int cursor_show_count();
bool cursor_clip(RECT* rect);  // true with the rectangle while the cursor is confined
// Forgets every window, class and queued message and the cursor state (test set-up).
void user_reset();
