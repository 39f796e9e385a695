// The records behind window handles, shared by the window and message files.
#pragma once
#include <string>

#include "platform/user/user_private.h"

struct Window {
  std::string class_name;
  WNDPROC procedure = nullptr;
  HWND parent = nullptr;
  std::string title;
  RECT rect{0, 0, 0, 0};
  bool visible = false;
  bool needs_paint = false;
  bool active = false;  // as the last WM_ACTIVATE it was sent said
  WindowWatcher* watcher = nullptr;
};

// The live window behind a handle, or null (stale and foreign handles included).
Window* window_find(HWND window);
// The window the backend's events are addressed to: the one shown last, or null.
HWND window_event_target();
// A shown window of `filter` (null: any) that waits for WM_PAINT, or null.
HWND window_needing_paint(HWND filter);
// Starts turning the backend's events into messages (at the first window).
void messages_start();
// Forgets the queued messages of a window that goes away (all of them for null).
void messages_forget(HWND window);
