// The web backend's event handlers: keys, mouse (locked or mapped), touch, focus; the
// user's first click, key or touch, which may start the sound and lock the pointer; and the
// presses the page and taps ask for, paced by the presented frames.
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/desktop/key_strokes.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_keymap.h"
#include "platform/web/web_library.h"

namespace {
constexpr const char* canvas = "#canvas";
// The canvas's box with the free space around it, and the pad under the keys of a phone held
// upright: where fingers steer.
constexpr const char* steering[] = {"#stage", "#pad"};
constexpr int press_hold_frames = 3;  // a page press is down, then up, this many frames
// A touch that stays this close to where it began (CSS pixels), and is this short, is a tap.
constexpr double tap_wobble = 12;
constexpr double tap_ms = 400;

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
  if (backend.locked())
    backend.pointer_relative(event->movementX, event->movementY);
  else
    backend.pointer_absolute(event->targetX, event->targetY);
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

// Fingers on the steering areas: the picture and the free space around it, the pad. The
// end of a touch is the gesture a phone's browser lets start the sound.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* user) {
  WebBackend& backend = self(user);
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) zuvo_web_audio_start();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) continue;
    const int id = touch.identifier;
    const double x = touch.clientX, y = touch.clientY;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: backend.touch_down(id, x, y, event->timestamp); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: backend.touch_move(id, x, y); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: backend.touch_up(id, x, y, event->timestamp); break;
      default: backend.touch_cancel(id); break;
    }
  }
  return EM_TRUE;
}

// The window's own focus only: a button or field of the page losing the focus sends its
// blur through the window too, and the game must not take that for the player leaving.
EM_BOOL on_focus(int type, const EmscriptenFocusEvent* event, void* user) {
  if (std::strcmp(event->nodeName, "#window") == 0)
    self(user).window_focus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  self(user).page_visible(!event->hidden);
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
  for (const char* area : steering) {
    emscripten_set_touchstart_callback(area, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(area, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(area, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(area, this, EM_TRUE, on_touch);
  }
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
  if (down && !repeat && key_volume_change(place)) return;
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
// under the hand at any size.
void WebBackend::pointer_relative(double css_dx, double css_dy) {
  const double scale = picture_scale();
  pointer_moved(css_dx / scale, css_dy / scale);
}

void WebBackend::pointer_moved(double dx, double dy) {
  if (events_.motion(dx, dy)) zuvo_web_event_signal();
}

// Without the lock (and for a tap) the game's pointer goes to the place under the system
// pointer, in picture pixels.
void WebBackend::pointer_absolute(double css_x, double css_y) {
  const double scale = picture_scale();
  Event event;
  event.kind = EventKind::mouse_position;
  event.x = std::clamp(static_cast<int>(std::floor(css_x / scale)), 0, frame_width_ - 1);
  event.y = std::clamp(static_cast<int>(std::floor(css_y / scale)), 0, frame_height_ - 1);
  event.width = frame_width_;  // the screen the mouse keeps the reader's pointer in
  event.height = frame_height_;
  events_.push(event);
  zuvo_web_event_signal();
}

void WebBackend::window_focus(bool focused) {
  window_focused_ = focused;
  focus(window_focused_ && page_visible_);
}

void WebBackend::page_visible(bool visible) {
  page_visible_ = visible;
  focus(window_focused_ && page_visible_);
}

// The browser sends the release of a key held while the page loses the focus elsewhere: the
// game gets it now, and the key's next press counts.
void WebBackend::focus(bool gained) {
  if (gained == focused_) return;
  focused_ = gained;
  if (!gained) {
    for (unsigned char& sent : key_sent_) {
      if (sent) event_push(EventKind::key_up, sent);
      sent = 0;
    }
    touch_id_ = -1;
  }
  event_push(gained ? EventKind::focus_gained : EventKind::focus_lost);
}

// Steering by touch is relative, as on a touchpad, so that no finger hides the figure: a
// swipe across the screen's shorter side carries the pointer across the picture's width.
void WebBackend::touch_down(int id, double x, double y, double ms) {
  if (touch_id_ >= 0) return;
  touch_id_ = id;
  touch_x_ = touch_start_x_ = x;
  touch_y_ = touch_start_y_ = y;
  touch_start_ms_ = ms;
  touch_dragged_ = false;
}

void WebBackend::touch_move(int id, double x, double y) {
  if (id != touch_id_) return;
  double width = 0, height = 0;
  emscripten_get_element_css_size("html", &width, &height);
  const double shorter = std::min(width, height);
  const double gain = shorter > 0 ? frame_width_ / shorter : 1.0;
  pointer_moved((x - touch_x_) * gain, (y - touch_y_) * gain);
  touch_x_ = x;
  touch_y_ = y;
  if (std::hypot(x - touch_start_x_, y - touch_start_y_) > tap_wobble) touch_dragged_ = true;
}

void WebBackend::touch_up(int id, double x, double y, double ms) {
  if (id != touch_id_) return;
  touch_move(id, x, y);
  touch_id_ = -1;
  if (!touch_dragged_ && ms - touch_start_ms_ <= tap_ms) tap(x, y);
}

void WebBackend::touch_cancel(int id) {
  if (id == touch_id_) touch_id_ = -1;
}

// A tap on the picture puts the pointer there first; one beside it presses where the
// pointer is, as a touchpad's tap does.
void WebBackend::tap(double x, double y) {
  double left = 0, top = 0, width = 0, height = 0;
  zuvo_web_canvas_place(&left, &top);
  emscripten_get_element_css_size(canvas, &width, &height);
  if (x >= left && y >= top && x < left + width && y < top + height)
    pointer_absolute(x - left, y - top);
  press_queue(EventKind::mouse_button_down, 0);
}

void WebBackend::key_press(const char* code, const char* key) {
  const int sent = web_key_stroke_code(code, key);
  if (sent) press_queue(EventKind::key_down, sent);
}

void WebBackend::press_queue(EventKind down, int code) { presses_.push_back({down, code}); }

void WebBackend::presses_step() {
  if (presses_.empty()) return;
  const Press press = presses_.front();
  if (press_frames_ == 0) event_push(press.down, press.code);
  if (press_frames_ == press_hold_frames) {
    const bool key = press.down == EventKind::key_down;
    event_push(key ? EventKind::key_up : EventKind::mouse_button_up, press.code);
  }
  if (++press_frames_ == 2 * press_hold_frames) {
    presses_.pop_front();
    press_frames_ = 0;
  }
}
