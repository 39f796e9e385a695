// The SDL2 backend's events: focus, close, keys as scan codes, the pointer's place on the
// picture, buttons and wheel, the gamepads' once a frame; Alt+Enter and F12 are the
// backend's own.
#include <SDL.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/picture_view.h"

namespace {
int button_code(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}
}  // namespace

bool SdlBackend::event_poll(Event& out) {
  // The pads are read once a frame, as late as the keys, with SDL's latest state.
  if (pads_ && pads_due_) {
    pads_due_ = false;
    SDL_PumpEvents();
    pads_->pads_read(SDL_GetTicks());
  }
  if (pads_ && pads_->event_take(out)) return true;
  // Taking the mouse puts the game's pointer under the system pointer, moved or not, once
  // there is a picture to place it on.
  if (place_due_ && frame_width_ > 0) {
    place_due_ = false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() == window_ && pointer_place(x, y, out)) return true;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    latency_.latency_event(event.type, event.type == SDL_MOUSEMOTION ? event.motion.x : 0,
                           event.type == SDL_MOUSEMOTION ? event.motion.y : 0);
    if (translate(event, out)) return true;
  }
  latency_.latency_drained();
  return false;
}

bool SdlBackend::translate(const SDL_Event& event, Event& out) {
  out = Event{};
  switch (event.type) {
    case SDL_QUIT: out.kind = EventKind::close; return true;  // a signal or the last window
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = EventKind::focus_gained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = EventKind::focus_lost; return true;
        case SDL_WINDOWEVENT_CLOSE: out.kind = EventKind::close; return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // No frames come while the game is in the background: show the last one again.
          picture_show_again();
          return false;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyOutcome outcome = keys_.translate(
          {event.key.keysym.scancode, event.key.keysym.sym, event.type == SDL_KEYDOWN,
           event.key.repeat != 0,
           (event.key.keysym.mod & KMOD_ALT) != 0});  // the modifiers as they were at this key
      if (outcome.command == KeyCommand::full_screen) full_screen_toggle();
      if (outcome.command == KeyCommand::screenshot) screenshot_save();
      out.code = outcome.code;
      out.kind = event.type == SDL_KEYDOWN ? EventKind::key_down : EventKind::key_up;
      return out.code != 0;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads_) pads_->device_event(event);
      return false;
    case SDL_MOUSEMOTION: return pointer_place(event.motion.x, event.motion.y, out);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.code = button_code(event.button.button);
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? EventKind::mouse_button_down
                                                   : EventKind::mouse_button_up;
      return out.code >= 0;
    case SDL_MOUSEWHEEL:
      out.kind = EventKind::mouse_wheel;
      out.dy = event.wheel.y * 120 * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
      return out.dy != 0;
    default: return false;
  }
}

WindowSize SdlBackend::window_size() const {
  WindowSize size{};
  SDL_GetWindowSize(window_, &size.points_width, &size.points_height);
  SDL_GetWindowSizeInPixels(window_, &size.pixels_width, &size.pixels_height);
  return size;
}

// Every pointer, a mouse's too, moves the system pointer, which the window keeps to itself
// and hides while the game has the mouse. Its place on the picture is the game's pointer:
// the same hand speed at any scale, and absolute devices (tablets, touch, virtual machines,
// remote desktops) point where they touch. Motion before the first frame has no picture.
bool SdlBackend::pointer_place(int x, int y, Event& out) {
  if (frame_width_ <= 0 || frame_height_ <= 0) return false;
  const PicturePoint place = picture_point(x, y, window_size(), frame_width_, frame_height_, fit_);
  out.kind = EventKind::mouse_position;
  out.x = place.x;
  out.y = place.y;
  pointer_ = place;
  pointer_sent_ = true;
  out.width = frame_width_;
  out.height = frame_height_;
  return true;
}

// Full screen (the desktop's own mode) and a resizable window, remembering the window.
void SdlBackend::full_screen_toggle() {
  if (!windowed_) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
  } else {
    SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    // Covering the desktop first keeps it covered where no window manager takes the request.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
      SDL_SetWindowPosition(window_, 0, 0);
      SDL_SetWindowSize(window_, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  windowed_ = !windowed_;
  pointer_return();
}

// The system pointer stays where it was on the screen while the picture moves and changes
// size under it, so the game's pointer would jump (to the picture's edge when the system
// pointer is outside the new window): the system pointer goes under the game's pointer.
void SdlBackend::pointer_return() {
  if (!pointer_sent_ || frame_width_ <= 0 || frame_height_ <= 0) return;
  const PicturePoint point =
      window_point(pointer_.x, pointer_.y, window_size(), frame_width_, frame_height_, fit_);
  SDL_WarpMouseInWindow(window_, point.x, point.y);
}
