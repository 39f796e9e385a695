// What the display, input and sound libraries share, so that none of them reaches into
// another's insides: the multimedia window and its procedure, the state the window's
// messages change (activation, the close request), and the load-counted DirectDraw and
// DirectInput objects.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win_types.h"

class IDirectInput7A;

// Zero at process start.
struct WindowState {
  HWND screen_window;         // the window a screen was opened on, null before the first
  std::int32_t active;        // foreground exclusive display
  std::int32_t screen_width;  // the open screen's size, nonzero while one is open
  std::int32_t screen_height;
  std::int32_t backup_taken;     // sprites copied aside since the last activation
  std::int32_t close_requested;  // the window was asked to close; reads as Escape held
  void (*backup_hook)();         // the display's: sprites_backup_all once a screen was opened
  void (*deactivate_hook)();     // the input's: the mouse given back while in the background
};

WindowState& window_state();

// Creates the hidden 1 x 1 window of class "MultimediaBase Class" once. 1 when it exists.
int window_init();
// The window, or null before a successful window_init.
HWND window_handle();
// Activation (screen active, sprites copied aside once per activation period), Alt and Tab
// releases (copy the sprites aside early), WM_CLOSE (the screen's close request, which ends
// the game as Escape does); left/right buttons are swallowed.
LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Every load takes a use, whether or not the object could be made; the unload that brings
// the count to 0 releases the object and its library.
IDirectDraw7* directdraw_load();
void directdraw_unload();
IDirectDraw7* directdraw_object();  // null while not loaded
IDirectInput7A* directinput_load();
void directinput_unload();
IDirectInput7A* directinput_object();
