// Window classes, windows, showing them on the backend, the cursor count and clip,
// painting and icons.
#include "platform/user/user_private.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/user/user_window_private.h"

// The program has a single icon, and its HICON is the address of program_icon.
struct Icon {
  int number;
};

namespace {
// The name is kept as registered; class_find compares it case-insensitively.
struct WindowClass {
  std::string name;
  WNDPROC procedure;
};

// All of this state sits in one function-local object, so user_reset can replace it whole. The
// vector owns each Window, and a window's HWND is its record's address, good until DestroyWindow
// or user_reset. event_target is the window shown last; hiding it does not clear it.
struct UserState {
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<Window>> windows;
  HWND event_target = nullptr;
  int cursor_count = 0;
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
};

UserState& user() {
  static UserState state;
  return state;
}

Icon program_icon{1};

// A linear scan with strcasecmp, so "Game" and "GAME" name the same class.
const WindowClass* class_find(const char* name) {
  for (const WindowClass& c : user().classes)
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  return nullptr;
}

// Without a backend, showing and hiding the screen does nothing.
void backend_show(bool shown) {
  if (Backend* backend = backend_current()) backend->window_show(shown);
}
}  // namespace

// The handle is only compared with each live record's address and never dereferenced, so a
// destroyed or foreign handle yields null.
Window* window_find(HWND window) {
  for (const auto& w : user().windows)
    if (w.get() == window) return w.get();
  return nullptr;
}

HWND window_event_target() { return user().event_target; }

// The first match in creation order wins.
HWND window_needing_paint(HWND filter) {
  for (const auto& w : user().windows)
    if (w->visible && w->needs_paint && (!filter || w.get() == filter)) return w.get();
  return nullptr;
}

WORD RegisterClassExA(const WNDCLASSEXA* window_class) {
  if (fault_should_fail(FaultKey::user_register_class)) return 0;
  if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc) return 0;
  if (class_find(window_class->lpszClassName)) return 0;
  user().classes.push_back({window_class->lpszClassName, window_class->lpfnWndProc});
  // Classes are only appended until user_reset, so every result is distinct until then. For
  // example, the first class gives 0xC001. Lookups go by name, never by this number.
  return static_cast<WORD>(0xC000 + user().classes.size());
}

HWND CreateWindowExA(DWORD, const char* class_name, const char* title, DWORD, int x, int y,
                     int width, int height, HWND parent, void*, HINSTANCE, void*) {
  if (fault_should_fail(FaultKey::user_create_window) || !class_name) return nullptr;
  const WindowClass* window_class = class_find(class_name);
  if (!window_class) return nullptr;
  // The first window starts turning events into messages; later calls do nothing.
  messages_start();
  auto window = std::make_unique<Window>();
  window->class_name = window_class->name;
  window->procedure = window_class->procedure;
  window->parent = parent;
  window->title = title ? title : "";
  // The rectangle holds edges, not a size: x 10 with width 800 gives left 10 and right 810.
  window->rect = {x, y, x + width, y + height};
  user().windows.push_back(std::move(window));
  return user().windows.back().get();
}

BOOL DestroyWindow(HWND window) {
  Window* record = window_find(window);
  if (!record) return FALSE;
  // The backend's screen is hidden only when the dying window is both visible and the event
  // target.
  if (record->visible && user().event_target == window) backend_show(false);
  if (user().event_target == window) user().event_target = nullptr;
  // Its queued messages go first, so none can be dispatched to the freed record.
  messages_forget(window);
  std::erase_if(user().windows, [&](const auto& w) { return w.get() == window; });
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  Window* record = window_find(window);
  if (!record) return FALSE;
  const BOOL was_visible = record->visible;
  // Every command except SW_HIDE shows the window. SW_SHOWMAXIMIZED does not change its size.
  record->visible = command != SW_HIDE;
  if (record->visible) {
    // Showing always asks for a paint and takes the events, even for a window that was already
    // visible.
    record->needs_paint = true;
    user().event_target = window;
  }
  // Only windows without a parent drive the backend's screen.
  if (!record->parent) backend_show(record->visible);
  // Activation is sent, not posted, after the screen is shown.
  if (record->visible && !was_visible) SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
  // A hidden window cannot stay the active one.
  if (!record->visible && record->active) SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
  return was_visible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  Window* record = window_find(window);
  if (!record) return FALSE;
  record->rect = {x, y, x + width, y + height};
  // A hidden window is not marked; showing it marks it anyway.
  if (repaint && record->visible) record->needs_paint = true;
  return TRUE;
}

BOOL SetWindowTextA(HWND window, const char* text) {
  Window* record = window_find(window);
  if (!record) return FALSE;
  record->title = text ? text : "";
  Backend* backend = backend_current();
  // Only windows without a parent give the backend its title.
  if (backend && !record->parent) backend->window_title(record->title.c_str());
  return TRUE;
}

BOOL WindowTextInput(HWND window, BOOL wanted) {
  if (!window_find(window)) return FALSE;
  if (Backend* backend = backend_current()) backend->text_input(wanted != FALSE);
  return TRUE;
}

// The count starts at 0: ShowCursor(FALSE) returns -1 and hides the cursor, and a later
// ShowCursor(TRUE) returns 0 and shows it again.
int ShowCursor(BOOL show) { return user().cursor_count += show ? 1 : -1; }

BOOL ClipCursor(const RECT* rect) {
  // The rectangle is only stored here; cursor_clip reads it back.
  user().clipped = rect != nullptr;
  if (rect) user().clip = *rect;
  return TRUE;
}

// Windows have no pixels of their own here (the screen is DirectDraw's), so the paint DC
// is null; BeginPaint only validates.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* record = window_find(window);
  if (!record || !paint) return nullptr;
  // Clearing needs_paint stops the WM_PAINT that paint_due makes from repeating; rcPaint is always
  // the whole window rectangle.
  record->needs_paint = false;
  *paint = PAINTSTRUCT{nullptr, FALSE, record->rect};
  return nullptr;
}

// With no DC to release, only the handle is checked.
BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return window_find(window) ? TRUE : FALSE; }

int MessageBoxA(HWND, const char* text, const char*, UINT) {
  Backend* backend = backend_current();
  if (backend && text) backend->player_tell(text);
  // The answer is IDOK whether or not anyone was told.
  return IDOK;
}

HICON LoadIconA(HINSTANCE, const char* name) {
  // The pointer values are compared: only MAKEINTRESOURCEA(1) matches, and a string "1" gives
  // null.
  return name == MAKEINTRESOURCEA(1) ? &program_icon : nullptr;
}

void window_watch(HWND window, WindowWatcher* watcher) {
  // Each window has at most one watcher; a new one replaces the old.
  if (Window* record = window_find(window)) record->watcher = watcher;
}

WindowFacts window_facts(HWND window) {
  const Window* record = window_find(window);
  // An unknown handle gives the default facts, with exists false.
  if (!record) return {};
  // The title and class name point into the record, so they hold only until its title changes or
  // the window goes away.
  return {true,         record->visible,       record->needs_paint,
          record->rect, record->title.c_str(), record->class_name.c_str()};
}

int cursor_show_count() { return user().cursor_count; }

bool cursor_clip(RECT* rect) {
  if (user().clipped && rect) *rect = user().clip;
  return user().clipped;
}

void user_reset() {
  // The queue is cleared separately because it lives outside UserState. The MessageSource made by
  // messages_start stays registered, since it is a static that is built once.
  messages_forget(nullptr);
  user() = UserState{};
}
