// The backend's event queue and the carried fractions of relative motion.
#include "platform/desktop/event_queue.h"

void EventQueue::push(EventKind kind, int code, int dx, int dy) {
  Event event;
  event.kind = kind;
  event.code = code;
  event.dx = dx;
  event.dy = dy;
  events_.push_back(event);
}

bool EventQueue::poll(Event& out) {
  if (events_.empty()) return false;
  out = events_.front();
  events_.pop_front();
  return true;
}

bool EventQueue::motion(double dx, double dy) {
  rest_x_ += dx;
  rest_y_ += dy;
  // Converting to int truncates toward zero, so a leftover keeps its sign. Two moves of 0.6 make
  // 1.2, which sends one pixel and keeps 0.2, while -0.7 sends nothing and is kept whole.
  const int whole_x = static_cast<int>(rest_x_), whole_y = static_cast<int>(rest_y_);
  rest_x_ -= whole_x;
  rest_y_ -= whole_y;
  if (whole_x == 0 && whole_y == 0) return false;
  push(EventKind::mouse_move, 0, whole_x, whole_y);
  return true;
}
