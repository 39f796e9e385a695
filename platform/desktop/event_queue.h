// The events a backend has made and the game has not yet taken, first in first out, and
// relative pointer motion in picture pixels with the fractions carried over to the next.
#pragma once
#include <deque>

#include "platform/backend.h"

class EventQueue {
 public:
  void push(const Event& event) { events_.push_back(event); }
  void push(EventKind kind, int code = 0, int dx = 0, int dy = 0);
  // The oldest event into `out`, taken from the queue; false when there is none.
  bool poll(Event& out);
  bool empty() const { return events_.empty(); }
  // Motion by (dx, dy) picture pixels: the whole pixels of it and of the fractions carried
  // over go out as one mouse_move, what is left carries on. True when an event was pushed.
  bool motion(double dx, double dy);

 private:
  std::deque<Event> events_;
  double rest_x_ = 0, rest_y_ = 0;
};
