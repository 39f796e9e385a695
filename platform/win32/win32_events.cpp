// The Win32 backend's window messages as events: focus, close (the close button, Alt+F4,
// log-off and shutdown), keys, raw mouse motion and the pointer's place, buttons and the
// wheel; Alt+Enter and F12 are the backend's own.
#include <windowsx.h>

#include "key_codes.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_keys.h"

LRESULT CALLBACK Win32Backend::window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (backend && backend->message_handle(message, w, l, result)) return result;
  return DefWindowProcW(window, message, w, l);
}

// True when the message is handled here, with `result` its answer.
bool Win32Backend::message_handle(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  switch (message) {
    case WM_CLOSE:  // the close button, the taskbar, a window manager
      events_.push(EventKind::close);
      return true;
    case WM_QUERYENDSESSION:  // log-off or shutdown: the game ends as with Escape
      events_.push(EventKind::close);
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      if (w) events_.push(EventKind::close);
      return true;
    case WM_ACTIVATE: focus_change(LOWORD(w) != WA_INACTIVE); return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: key_handle(w, l, true); return true;
    case WM_KEYUP:
    case WM_SYSKEYUP: key_handle(w, l, false); return true;
    case WM_SYSCHAR:  // Alt with a key: no menu to look in, no beep
      return true;
    case WM_SYSCOMMAND:
      // Alt alone or F10 would wait in a menu loop, the game standing still.
      return (w & 0xFFF0) == SC_KEYMENU;
    case WM_INPUT:
      raw_input_handle(reinterpret_cast<HRAWINPUT>(l));
      return false;  // DefWindowProc cleans up after raw input
    case WM_MOUSEMOVE:
      // A mouse moving the hidden pointer reports its motion through raw input instead.
      if (!(mouse_relative_ && cursor_hidden())) pointer_place(GET_X_LPARAM(l), GET_Y_LPARAM(l));
      return true;
    case WM_LBUTTONDOWN: events_.push(EventKind::mouse_button_down, 0); return true;
    case WM_LBUTTONUP: events_.push(EventKind::mouse_button_up, 0); return true;
    case WM_RBUTTONDOWN: events_.push(EventKind::mouse_button_down, 1); return true;
    case WM_RBUTTONUP: events_.push(EventKind::mouse_button_up, 1); return true;
    case WM_MBUTTONDOWN: events_.push(EventKind::mouse_button_down, 2); return true;
    case WM_MBUTTONUP: events_.push(EventKind::mouse_button_up, 2); return true;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      if (GET_XBUTTON_WPARAM(w) == XBUTTON1)
        events_.push(
            message == WM_XBUTTONDOWN ? EventKind::mouse_button_down : EventKind::mouse_button_up,
            3);
      result = TRUE;
      return true;
    case WM_MOUSEWHEEL:
      events_.push(EventKind::mouse_wheel, 0, 0, GET_WHEEL_DELTA_WPARAM(w));
      return true;
    case WM_SETCURSOR:
      if (LOWORD(l) != HTCLIENT || !cursor_hidden()) return false;
      SetCursor(nullptr);
      result = TRUE;
      return true;
    case WM_ERASEBKGND:  // painted whole in WM_PAINT
      result = 1;
      return true;
    case WM_PAINT: {
      // No frames come while the game is in the background: show the last one again.
      PAINTSTRUCT paint;
      BeginPaint(window_, &paint);
      EndPaint(window_, &paint);
      picture_draw();
      picture_show(true);
      return true;
    }
    case WM_SIZE:
    case WM_MOVE: pointer_clip(); return false;
    case WM_DPICHANGED:
      if (windowed_) {
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        full_screen_place();
      }
      return true;
    default: return false;
  }
}

void Win32Backend::key_handle(WPARAM w, LPARAM l, bool down) {
  const auto virtual_key = static_cast<unsigned>(w);
  unsigned scan_code = (static_cast<unsigned>(l) >> 16) & 0xFF;
  if (scan_code == 0) scan_code = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  const int place = win32_key_place(virtual_key, scan_code, (l >> 24) & 1);
  const bool alt = (l >> 29) & 1;
  const bool repeat = down && ((l >> 30) & 1);
  if (down && alt && place == DIK_F4) {
    events_.push(EventKind::close);
    return;
  }
  const unsigned character = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
  const KeyOutcome outcome =
      keys_.translate({place, win32_key_code(place, virtual_key, character), down, repeat, alt});
  if (outcome.command == KeyCommand::full_screen) full_screen_toggle();
  if (outcome.command == KeyCommand::screenshot) screenshot_save();
  if (outcome.code != 0) events_.push(down ? EventKind::key_down : EventKind::key_up, outcome.code);
}

// Keys let go while another window had the keyboard are released here, and the pointer is
// given back to the desktop until the game is in front again.
void Win32Backend::focus_change(bool gained) {
  if (gained == focused_) return;
  focused_ = gained;
  if (!gained)
    for (int code : keys_.release_all()) events_.push(EventKind::key_up, code);
  events_.push(gained ? EventKind::focus_gained : EventKind::focus_lost);
  pointer_clip();
  place_due_ = gained && captured_;
}

// Mice report motion; tablets, touch screens, remote desktops and virtual machines report
// places, which reach the game through WM_MOUSEMOVE.
void Win32Backend::raw_input_handle(HRAWINPUT input) {
  RAWINPUT data{};
  UINT size = sizeof data;
  if (GetRawInputData(input, RID_INPUT, &data, &size, sizeof(RAWINPUTHEADER)) == UINT(-1) ||
      data.header.dwType != RIM_TYPEMOUSE)
    return;
  const RAWMOUSE& mouse = data.data.mouse;
  mouse_relative_ = !(mouse.usFlags & MOUSE_MOVE_ABSOLUTE);
  if (mouse_relative_ && cursor_hidden()) pointer_relative(mouse.lLastX, mouse.lLastY);
}

// Motion divided by the picture's scale keeps the pointer under the hand at any size.
// Fractions carry over.
void Win32Backend::pointer_relative(LONG dx, LONG dy) {
  if (view_.width <= 0 || view_.height <= 0 || (dx == 0 && dy == 0)) return;
  events_.motion(static_cast<double>(dx) * frame_width_ / view_.width,
                 static_cast<double>(dy) * frame_height_ / view_.height);
}

// The pointer's place on the picture (client pixels: the process is DPI aware). Motion
// before the first frame has no picture.
void Win32Backend::pointer_place(int x, int y) {
  RECT client{};
  if (frame_width_ <= 0 || frame_height_ <= 0 || !GetClientRect(window_, &client)) return;
  const WindowSize size{client.right, client.bottom, client.right, client.bottom};
  const PicturePoint place = picture_point(x, y, size, frame_width_, frame_height_, fit_);
  Event event;
  event.kind = EventKind::mouse_position;
  event.x = place.x;
  event.y = place.y;
  event.width = frame_width_;
  event.height = frame_height_;
  events_.push(event);
}

void Win32Backend::pointer_clip() {
  RECT client{};
  if (!cursor_hidden() || !GetClientRect(window_, &client)) {
    ClipCursor(nullptr);
    return;
  }
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ClipCursor(&client);
}
