// Window services: window classes, windows with window procedures, the message queue fed by
// the backend's events, the cursor count and clip, painting, icons.
#pragma once
#include "platform/win_types.h"

// Messages.
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;

// WM_ACTIVATE: low word of wParam.
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;

// Virtual keys of the key messages.
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_MENU = 0x12;

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr int IDOK = 1;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

inline constexpr UINT CS_DBLCLKS = 0x8;
inline constexpr DWORD WS_POPUP = 0x80000000;

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct WNDCLASSEXA {
  UINT cbSize = 0;
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{0, 0};
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{0, 0, 0, 0};
};

// Registers a class by name (case-insensitive); a second class of the same name fails and
// returns 0, as does a class without a name or a procedure.
// Can fail: FaultKey::user_register_class.
WORD RegisterClassExA(const WNDCLASSEXA* window_class);
// A window of a registered class, hidden until ShowWindow. Can fail: FaultKey::user_create_window.
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, void* menu, HINSTANCE instance,
                     void* parameter);
BOOL DestroyWindow(HWND window);

// Takes the next posted message for `filter` (null: any window), after handing every event
// the backend has waiting to the platform services. Messages outside [first, last] stay
// queued unless both are 0. A window that needs painting gets WM_PAINT once the queue has
// nothing else for it.
BOOL PeekMessageA(MSG* message, HWND filter, UINT first, UINT last, UINT remove);
// Blocks until the backend has something new (the next PeekMessageA turns it into messages,
// if it makes any); returns at once while messages are waiting. FALSE without a backend,
// when nothing could ever come.
BOOL WaitMessage();
// Key messages are already translated (no character messages are made); TRUE for them.
BOOL TranslateMessage(const MSG* message);
// Runs the window procedure of the message's window and returns its result.
LRESULT DispatchMessageA(const MSG* message);
// Runs the window's procedure at once, then lets its watcher see the message.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Adds a message to the window's queue.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The default handling: WM_PAINT validates the window, WM_ERASEBKGND answers 1, the rest 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Showing the window shows the backend's screen (SW_HIDE hides it) and makes the window
// the one the backend's focus, key, button and close events are addressed to; a hidden
// window that is shown is activated (WM_ACTIVATE is sent before ShowWindow returns), and
// an active window that is hidden is deactivated the same way.
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowTextA(HWND window, const char* text);
// This layer's own, with no counterpart in the system it is modelled on: the window waits
// for typed text (TRUE) or no longer (FALSE). The backend is told, so that one with an
// on-screen keyboard or a text field brings it forward; FALSE for an unknown window.
BOOL WindowTextInput(HWND window, BOOL wanted);

// The display counter: the cursor shows while it is 0 or more. Returns the new count.
int ShowCursor(BOOL show);
// Confines the cursor to `rect` (screen pixels); null frees it.
BOOL ClipCursor(const RECT* rect);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Tells the player `text` where they look for what the game's own screens cannot show
// (the backend's player_tell: the terminal, the page's message line, a box once the
// window has closed). Unlike a system's message box it never waits for an answer, so the
// game plays on; IDOK without a backend too, where nobody is there to tell.
int MessageBoxA(HWND window, const char* text, const char* caption, UINT type);

// The program's icon for resource number 1 (the only one it has); null for others.
HICON LoadIconA(HINSTANCE instance, const char* name);
inline const char* MAKEINTRESOURCEA(int number) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(number));
}
