// The Win32 backend's window, waiting for messages, the pointer and time (events:
// win32_events.cpp; presentation: win32_present.cpp).
#include "platform/win32/win32_backend.h"

#include <objbase.h>

#include <string>

namespace {
constexpr wchar_t window_class[] = L"ZuvoWindow";

bool class_register(WNDPROC procedure) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.style = CS_OWNDC;  // one device context kept for the whole run
  kind.lpfnWndProc = procedure;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.hIcon = LoadIconW(kind.hInstance, MAKEINTRESOURCEW(win32_icon_resource));
  kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  kind.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  kind.lpszClassName = window_class;
  return RegisterClassExW(&kind) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The game's texts are Windows-1252.
std::wstring wide_text(const char* text) {
  if (!text || !*text) return {};
  const int length = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(1252, 0, text, -1, wide.data(), length);
  wide.pop_back();
  return wide;
}
}  // namespace

Win32Backend::Win32Backend() {
  main_thread_ = GetCurrentThreadId();
  clock_start_ = clock_.now();
  com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // for the imaging
  if (!class_register(window_procedure)) return;
  // Made on the monitor under the pointer, the one the player started the game from.
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcMonitor;
  window_ =
      CreateWindowExW(0, window_class, L"", WS_POPUP, area.left, area.top, area.right - area.left,
                      area.bottom - area.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return;
  window_dc_ = GetDC(window_);
  // Raw mouse input: motion as the mouse reports it, before the pointer's ballistics.
  RAWINPUTDEVICE mouse{};
  mouse.usUsagePage = 0x01;  // generic desktop controls
  mouse.usUsage = 0x02;      // mouse
  mouse.hwndTarget = window_;
  RegisterRawInputDevices(&mouse, 1, sizeof mouse);
  pacer_.start(false);
}

Win32Backend::~Win32Backend() {
  settings_keep();
  audio_.attach(nullptr);
  surface_release();
  if (window_) {
    ClipCursor(nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (!told_.empty()) MessageBoxW(nullptr, told_.c_str(), L"Zuvo", MB_OK | MB_ICONWARNING);
  if (com_) CoUninitialize();
}

void Win32Backend::player_tell(const char* text) {
  Backend::player_tell(text);
  if (!told_.empty()) told_ += L"\n\n";
  told_ += wide_text(text);
}

void Win32Backend::window_show(bool shown) {
  if (!window_) return;
  ShowWindow(window_, shown ? SW_SHOW : SW_HIDE);
  if (shown) SetForegroundWindow(window_);
}

void Win32Backend::window_title(const char* text) {
  if (window_) SetWindowTextW(window_, wide_text(text).c_str());
}

// Leaves what came in the queue for event_poll; input already waiting counts.
void Win32Backend::event_wait() {
  if (!events_.empty()) return;
  if (!window_) {
    events_.push(EventKind::close);
    return;
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool Win32Backend::event_poll(Event& out) {
  // The pads are read once a frame, as late as the keys.
  if (pads_due_) {
    pads_due_ = false;
    pads_.pads_read(tick_count());
  }
  if (pads_.event_take(out)) return true;
  MSG message;
  while (events_.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Taking the mouse puts the game's pointer under the system pointer, moved or not, once
  // there is a picture to place it on.
  if (events_.empty() && place_due_ && frame_width_ > 0 && focused_) {
    place_due_ = false;
    POINT cursor{};
    if (GetCursorPos(&cursor) && ScreenToClient(window_, &cursor))
      pointer_place(cursor.x, cursor.y);
  }
  return events_.poll(out);
}

// The system pointer is kept to the window and hidden while the game has the mouse and the
// focus (win32_events.cpp hides it over the window).
void Win32Backend::pointer_capture(bool captured) {
  captured_ = captured;
  place_due_ = captured;
  pointer_clip();
  SetCursor(cursor_hidden() ? nullptr : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

std::uint32_t Win32Backend::tick_count() {
  return static_cast<std::uint32_t>((clock_.now() - clock_start_) / 1'000'000);
}

std::uint32_t Win32Backend::thread_id() { return main_thread_; }
