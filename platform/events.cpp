// The backend in use (and what every backend tells the player by default), and the event
// fan-out from it to the platform services.
#include "platform/events.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
Backend* current_backend = nullptr;
std::vector<EventListener*>& listeners() {
  static std::vector<EventListener*> registered;
  return registered;
}
}  // namespace

void Backend::player_tell(const char* text) { std::fprintf(stderr, "zuvo: %s\n", text); }

void backend_set(Backend* backend) { current_backend = backend; }
Backend* backend_current() { return current_backend; }

void events_listen(EventListener* listener) {
  auto& all = listeners();
  if (std::find(all.begin(), all.end(), listener) == all.end()) all.push_back(listener);
}

void events_unlisten(EventListener* listener) { std::erase(listeners(), listener); }

void events_pump() {
  if (!current_backend) return;
  Event event;
  while (current_backend->event_poll(event)) {
    // A listener may unregister (or register) while it handles an event.
    const std::vector<EventListener*> snapshot = listeners();
    for (EventListener* listener : snapshot) {
      auto& all = listeners();
      if (std::find(all.begin(), all.end(), listener) != all.end()) listener->event_handle(event);
    }
  }
}
