// The shared multimedia window, its procedure and the state its messages change, and the
// load-counted DirectDraw and DirectInput objects.
#include "window/window_private.h"

#include "platform/dinput.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "core/runtime_private.h"

namespace {
constexpr const char* window_class_name = "MultimediaBase Class";

// The window and the two shared objects. Each loads count is raised by every load call, failed
// ones included, and lowered by every unload; an object goes when its count returns to zero.
struct WindowModule {
  HWND window;
  int window_created;
  IDirectDraw7* directdraw;
  HMODULE directdraw_library;
  int directdraw_loads;
  IDirectInput7A* directinput;
  HMODULE directinput_library;
  int directinput_loads;
};
WindowModule module;
// Shared through window_state(): the keyboard and mouse read active and close_requested, and other
// code sets the two hooks.
WindowState state;

// The sprites are copied aside once per activation period, before the display is lost.
void backup_once() {
  // backup_taken is cleared only on activation, so between two activations the hook runs at most
  // once, whichever of a key-up or the deactivation comes first.
  if (!state.backup_hook || state.backup_taken) return;
  state.backup_hook();
  state.backup_taken = 1;
}

// The backup is taken before active is cleared; the deactivate hook comes last (the mouse sets it
// to unacquire its device).
void deactivate() {
  backup_once();
  state.active = 0;
  if (state.deactivate_hook) state.deactivate_hook();
}
}  // namespace

int window_init() {
  // A later call neither registers the class again nor makes a second window.
  if (module.window_created) return 1;
  WNDCLASSEXA window_class;
  window_class.cbSize = 48;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = runtime_instance();
  window_class.hIcon = LoadIconA(runtime_instance(), MAKEINTRESOURCEA(1));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = window_class_name;
  if (!RegisterClassExA(&window_class)) return 0;
  // A borderless 1×1 popup at the screen's origin.
  module.window = CreateWindowExA(0, window_class_name, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  runtime_instance(), nullptr);
  if (!module.window) return 0;
  module.window_created = 1;
  return 1;
}

HWND window_handle() { return module.window; }

WindowState& window_state() { return state; }

LRESULT window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      // Any activation, by click or otherwise, clears backup_taken, so the next deactivation backs
      // up again.
      if (LOWORD(wparam) != WA_INACTIVE) {
        state.backup_taken = 0;
        state.active = 1;
      } else {
        deactivate();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 1;
    }
    // Nonzero tells the system the background was handled, so it is never painted over.
    case WM_ERASEBKGND: return 1;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Releasing Tab or Alt takes the backup early; the deactivation that may follow finds it
      // taken and skips it.
      if (wparam == VK_TAB || wparam == VK_MENU) backup_once();
      return 0;
    case WM_CLOSE:
      // The desktop or the system asks the game to end (close button, Alt+F4, logout,
      // SIGTERM): it ends as on Escape, which the keyboard reports held from now on. The
      // window stays until the game's end closes the screen.
      state.close_requested = 1;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    // Left and right button messages stop here and never reach DefWindowProcA.
    case WM_RBUTTONUP: return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

IDirectDraw7* directdraw_load() {
  // Only the first successful load creates the object. A failure frees the library again, so the
  // next load tries from the start, and its count still rises.
  if (!module.directdraw) {
    module.directdraw_library = LoadLibraryA("DDRAW.DLL");
    if (module.directdraw_library) {
      auto create = reinterpret_cast<DirectDrawCreateExFunction>(
          GetProcAddress(module.directdraw_library, "DirectDrawCreateEx"));
      void* object = nullptr;
      if (create && SUCCEEDED(create(nullptr, &object, IID_IDirectDraw7, nullptr)))
        module.directdraw = static_cast<IDirectDraw7*>(object);
      if (!module.directdraw) {
        FreeLibrary(module.directdraw_library);
        module.directdraw_library = nullptr;
      }
    }
  }
  ++module.directdraw_loads;
  return module.directdraw;
}

void directdraw_unload() {
  --module.directdraw_loads;
  // For example, keyboard_init and mouse_init each load, giving 2. The first unload leaves 1 and
  // keeps the object; the second reaches 0 and releases it.
  if (!module.directdraw || module.directdraw_loads != 0) return;
  module.directdraw->Release();
  FreeLibrary(module.directdraw_library);
  module.directdraw = nullptr;
  module.directdraw_library = nullptr;
}

IDirectDraw7* directdraw_object() { return module.directdraw; }

// The library stays loaded even when it made no object; the last unload frees it.
IDirectInput7A* directinput_load() {
  if (!module.directinput) {
    // The library is loaded at most once; when creation fails, the next load tries creation again
    // with the same library.
    if (!module.directinput_library) module.directinput_library = LoadLibraryA("DINPUT.DLL");
    auto create = reinterpret_cast<DirectInputCreateExFunction>(
        GetProcAddress(module.directinput_library, "DirectInputCreateEx"));
    void* object = nullptr;
    if (create && SUCCEEDED(create(runtime_instance(), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                   &object, nullptr)))
      module.directinput = static_cast<IDirectInput7A*>(object);
  }
  ++module.directinput_loads;
  return module.directinput;
}

void directinput_unload() {
  --module.directinput_loads;
  // When no object was ever made, this returns early, so the library is not freed here.
  if (!module.directinput || module.directinput_loads != 0) return;
  module.directinput->Release();
  FreeLibrary(module.directinput_library);
  module.directinput = nullptr;
  module.directinput_library = nullptr;
}

IDirectInput7A* directinput_object() { return module.directinput; }
