// The web backend's event handlers: keys, mouse (locked or mapped), touch, focus; and the
// user's first click or key, which may start the sound and lock the pointer.
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/web/web_backend.h"
#include "platform/web/web_keymap.h"
#include "platform/web/web_library.h"

namespace {
constexpr const char* canvas = "#canvas";

WebBackend& self(void* user) { return *static_cast<WebBackend*>(user); }

int button_code(unsigned short button) {
  switch (button) {
    case 0: return 0;  // left
    case 1: return 2;  // middle
    case 2: return 1;  // right
    case 3: return 3;  // back: the fourth button
    default: return -1;
  }
}

// The browser keeps its own keys: with Ctrl or Meta held (shortcuts), Tab's focus moves
// aside, and F5 (reload) and F12 (its tools).
bool key_for_browser(const EmscriptenKeyboardEvent& event, int scan) {
  return event.ctrlKey || event.metaKey || scan == 0 || scan == 0x3F || scan == 0x58;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* user) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down) zuvo_web_audio_start();
  const int scan = web_key_scan_code(event->code);
  self(user).key(down, event->code, event->key, event->repeat);
  return key_for_browser(*event, scan) ? EM_FALSE : EM_TRUE;
}

EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* event, void* user) {
  WebBackend& backend = self(user);
  if (backend.locked()) backend.pointer_relative(event->movementX, event->movementY);
  else backend.pointer_absolute(event->targetX, event->targetY);
  return EM_TRUE;
}

EM_BOOL on_mouse_button(int type, const EmscriptenMouseEvent* event, void* user) {
  WebBackend& backend = self(user);
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down) {
    zuvo_web_audio_start();
    backend.pointer_click();
    if (!backend.locked()) backend.pointer_absolute(event->targetX, event->targetY);
  }
  const int code = button_code(event->button);
  if (code >= 0)
    backend.event_push(down ? EventKind::mouse_button_down : EventKind::mouse_button_up, code);
  return EM_TRUE;
}

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* event, void* user) {
  // Lines or pages count as one wheel step; pixels at the usual 100 to a step.
  const double steps = event->deltaMode == DOM_DELTA_PIXEL ? event->deltaY / 100 : event->deltaY;
  const int dy = static_cast<int>(std::lround(-steps * 120));
  if (dy != 0) self(user).event_push(EventKind::mouse_wheel, 0, 0, dy);
  return EM_TRUE;
}

// A touch moves the pointer to the finger and holds the left button while it stays.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* user) {
  WebBackend& backend = self(user);
  if (event->numTouches <= 0) return EM_TRUE;
  const EmscriptenTouchPoint& touch = event->touches[0];
  backend.pointer_absolute(touch.targetX, touch.targetY);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
    backend.event_push(EventKind::mouse_button_down, 0);
  } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
    zuvo_web_audio_start();
    backend.event_push(EventKind::mouse_button_up, 0);
  }
  return EM_TRUE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void* user) {
  self(user).focus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  self(user).focus(!event->hidden);
  return EM_FALSE;
}

EM_BOOL on_lock(int, const EmscriptenPointerlockChangeEvent* event, void* user) {
  self(user).pointer_locked(event->isActive);
  return EM_FALSE;
}
}  // namespace

void WebBackend::input_listen() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, EM_TRUE, on_key);
  emscripten_set_keyup_callback(window, this, EM_TRUE, on_key);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, on_mouse_move);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, on_mouse_button);
  // Releases count wherever the pointer is by then.
  emscripten_set_mouseup_callback(window, this, EM_TRUE, on_mouse_button);
  emscripten_set_wheel_callback(canvas, this, EM_TRUE, on_wheel);
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, on_touch);
  emscripten_set_focus_callback(window, this, EM_TRUE, on_focus);
  emscripten_set_blur_callback(window, this, EM_TRUE, on_focus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                            on_lock);
}

// A key's release sends what its press sent, even if the layout or Shift changed between.
void WebBackend::key(bool down, const char* code, const char* key, bool repeat) {
  const int place = web_key_scan_code(code);
  if (place == 0) return;
  if (!down) {
    const int sent = key_sent_[place];
    key_sent_[place] = 0;
    if (sent) event_push(EventKind::key_up, sent);
    return;
  }
  if (repeat || key_sent_[place]) return;  // a key table has no repeats
  key_sent_[place] = static_cast<unsigned char>(web_key_stroke_code(code, key));
  if (key_sent_[place]) event_push(EventKind::key_down, key_sent_[place]);
}

void WebBackend::pointer_click() {
  if (capture_wanted_ && !locked_) emscripten_request_pointerlock(canvas, EM_FALSE);
}

double WebBackend::picture_scale() const {
  double width = 0, height = 0;
  emscripten_get_element_css_size(canvas, &width, &height);
  return width > 0 && frame_width_ > 0 ? width / frame_width_ : 1.0;
}

// Locked motion arrives in CSS pixels; divided by the picture's scale it keeps the pointer
// under the hand at any size. Fractions carry over.
void WebBackend::pointer_relative(double css_dx, double css_dy) {
  const double scale = picture_scale();
  rest_x_ += css_dx / scale;
  rest_y_ += css_dy / scale;
  const int dx = static_cast<int>(rest_x_), dy = static_cast<int>(rest_y_);
  rest_x_ -= dx;
  rest_y_ -= dy;
  if (dx != 0 || dy != 0) event_push(EventKind::mouse_move, 0, dx, dy);
}

// Without the lock (and for touch) the game's pointer goes to the place under the system
// pointer, in picture pixels.
void WebBackend::pointer_absolute(double css_x, double css_y) {
  const double scale = picture_scale();
  Event event;
  event.kind = EventKind::mouse_position;
  event.x = std::clamp(static_cast<int>(std::floor(css_x / scale)), 0, frame_width_ - 1);
  event.y = std::clamp(static_cast<int>(std::floor(css_y / scale)), 0, frame_height_ - 1);
  event.width = frame_width_;  // the screen the mouse keeps the reader's pointer in
  event.height = frame_height_;
  events_.push_back(event);
  zuvo_web_event_signal();
}

void WebBackend::focus(bool gained) {
  if (gained == focused_) return;
  focused_ = gained;
  event_push(gained ? EventKind::focus_gained : EventKind::focus_lost);
}
