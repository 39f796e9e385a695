// The SDL2 backend's events: focus, close, keys as scan codes, mouse motion at the
// picture's scale, buttons and wheel; Alt+Enter and F12 are the backend's own.
#include <SDL.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_view.h"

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
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (translate(event, out)) return true;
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
          if (texture_) {
            draw_picture();
            SDL_RenderPresent(renderer_);
          }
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
    case SDL_MOUSEMOTION: return motion(event.motion.xrel, event.motion.yrel, out);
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

// Motion arrives in window points; the picture is shown larger (or smaller), so it is
// divided by the picture's scale to keep the pointer under the hand. Fractions carry over.
bool SdlBackend::motion(int dx, int dy, Event& out) {
  float scale = 1.0f;
  int points_width = 0, points_height = 0, output_width = 0, output_height = 0;
  SDL_GetWindowSize(window_, &points_width, &points_height);
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const PictureView view = picture_view(output_width, output_height, frame_width_, frame_height_);
  if (view.width > 0 && points_width > 0)
    scale = static_cast<float>(view.width) / frame_width_ * points_width / output_width;
  motion_rest_x_ += dx / scale;
  motion_rest_y_ += dy / scale;
  out.kind = EventKind::mouse_move;
  out.dx = static_cast<int>(motion_rest_x_);
  out.dy = static_cast<int>(motion_rest_y_);
  motion_rest_x_ -= static_cast<float>(out.dx);
  motion_rest_y_ -= static_cast<float>(out.dy);
  return out.dx != 0 || out.dy != 0;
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
}
