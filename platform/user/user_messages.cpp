// The message queue: posted messages, messages made from the backend's events, WM_PAINT for
// windows that need it, dispatch to window procedures and their watchers.
#include <deque>

#include "platform/user/events_private.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user/user_window_private.h"

namespace {
// One queue in post order for all windows.
std::deque<MSG>& queue() {
  static std::deque<MSG> messages;
  return messages;
}

// Turns the events the window procedure cares about into messages for the shown window.
// Key messages are made only for Alt and Tab releases: the keyboard is read through
// DirectInput, and these two mark a switch away (Alt+Tab).
class MessageSource final : public EventListener {
 public:
  // Built once, by messages_start; it stops listening only when statics are destroyed at program
  // exit.
  MessageSource() { events_listen(this); }
  ~MessageSource() override { events_unlisten(this); }

  void event_handle(const Event& event) override {
    // Every message goes to the current event target, and post drops it when there is none. Alt is
    // tracked even then.
    HWND target = window_event_target();
    switch (event.kind) {
      // Focus changes are posted, so a window's active flag changes only when the message is
      // dispatched through SendMessageA.
      case EventKind::focus_gained: post(target, WM_ACTIVATE, WA_ACTIVE); break;
      case EventKind::focus_lost: post(target, WM_ACTIVATE, WA_INACTIVE); break;
      case EventKind::key_down:
        if (is_alt(event.code)) alt_down_ = true;
        break;
      case EventKind::key_up: key_released(target, event.code); break;
      case EventKind::mouse_button_down: button(target, event.code, true); break;
      case EventKind::mouse_button_up: button(target, event.code, false); break;
      case EventKind::close: post(target, WM_CLOSE, 0); break;
      case EventKind::mouse_move:
      case EventKind::mouse_position:
      case EventKind::mouse_wheel: break;
    }
  }

 private:
  static constexpr int scan_tab = 0x0F, scan_left_alt = 0x38, scan_right_alt = 0xB8;
  static bool is_alt(int code) { return code == scan_left_alt || code == scan_right_alt; }

  static void post(HWND target, UINT message, WPARAM wparam) {
    if (target) PostMessageA(target, message, wparam, 0);
  }

  // Key downs post nothing. An Alt release posts WM_SYSKEYUP VK_MENU. A Tab release while Alt is
  // held posts WM_SYSKEYUP VK_TAB, and without Alt it posts WM_KEYUP.
  void key_released(HWND target, int code) {
    if (is_alt(code)) {
      alt_down_ = false;
      post(target, WM_SYSKEYUP, VK_MENU);
    } else if (code == scan_tab) {
      post(target, alt_down_ ? WM_SYSKEYUP : WM_KEYUP, VK_TAB);
    }
  }

  static void button(HWND target, int code, bool down) {
    static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // Codes 0, 1 and 2 are the left, right and middle buttons; any other code is dropped.
    if (code >= 0 && code < 3) post(target, down ? downs[code] : ups[code], 0);
  }

  bool alt_down_ = false;
};

bool wanted(const MSG& message, HWND filter, UINT first, UINT last) {
  if (filter && message.hwnd != filter) return false;
  // A range of 0 to 0 means no range.
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

// WM_PAINT comes from the window's state, not the queue: it stays due until validated.
bool paint_due(MSG* message, HWND filter, UINT first, UINT last) {
  // It runs only when no queued message matched.
  HWND window = window_needing_paint(filter);
  if (!window) return false;
  // The message is made anew on each call and cannot be removed by PM_REMOVE: it comes back until
  // BeginPaint or DefWindowProcA clears needs_paint.
  const MSG paint{window, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
  // For example, a range of WM_KEYDOWN to WM_KEYUP leaves out WM_PAINT (0x000F), so no paint is
  // returned.
  if (!wanted(paint, filter, first, last)) return false;
  *message = paint;
  return true;
}
}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null or unknown handle is refused, since no live record sits at that address.
  if (!window_find(window)) return FALSE;
  queue().push_back(MSG{window, message, wparam, lparam, GetTickCount(), {0, 0}});
  return TRUE;
}

// The function-local static is built on the first call only.
void messages_start() { static MessageSource source; }

BOOL PeekMessageA(MSG* message, HWND filter, UINT first, UINT last, UINT remove) {
  // Pumping first queues what the backend's events made since the last call, ahead of the scan.
  events_pump();
  auto& messages = queue();
  // The first match in post order is taken; skipped messages keep their places.
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    if (!wanted(*it, filter, first, last)) continue;
    *message = *it;
    // With PM_NOREMOVE the message stays where it is, and the next peek returns it again.
    if (remove & PM_REMOVE) messages.erase(it);
    return TRUE;
  }
  return paint_due(message, filter, first, last) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  // Pending messages or a due paint end the wait at once, without pumping events.
  if (!queue().empty() || window_needing_paint(nullptr)) return TRUE;
  Backend* backend = backend_current();
  if (!backend) return FALSE;
  backend->event_wait();
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (!message) return FALSE;
  const UINT m = message->message;
  // Translation does nothing here: the result only tells whether the message is one of the four
  // key messages.
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* record = window_find(window);
  if (!record) return 0;
  // Activation is recorded before the procedure runs; ShowWindow reads the flag to decide whether
  // hiding must deactivate.
  if (message == WM_ACTIVATE) record->active = LOWORD(wparam) != WA_INACTIVE;
  const LRESULT result = record->procedure(window, message, wparam, lparam);
  // The procedure may have destroyed the window or stopped the watching.
  record = window_find(window);
  if (record && record->watcher) record->watcher->window_message(window, message, wparam, lparam);
  return result;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) {
    // A procedure that passes WM_PAINT on to this function validates the window, so the paint
    // stops repeating.
    if (Window* record = window_find(window)) record->needs_paint = false;
  }
  return message == WM_ERASEBKGND ? 1 : 0;
}

void messages_forget(HWND window) {
  // A null window clears the whole queue.
  std::erase_if(queue(), [&](const MSG& m) { return !window || m.hwnd == window; });
}
