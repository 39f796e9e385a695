// Fans the backend's raw events out to the platform services that turn them into what the
// engine reads: window messages, the keyboard table, buffered mouse events, lost surfaces.
#pragma once
#include "platform/backend.h"

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void event_handle(const Event& event) = 0;
};

// Services register once (at creation) and unregister when they go away.
void events_listen(EventListener* listener);
void events_unlisten(EventListener* listener);

// Drains every event the current backend has waiting and hands each to every listener,
// in registration order. Called by the message pump and by the input devices' reads.
void events_pump();
