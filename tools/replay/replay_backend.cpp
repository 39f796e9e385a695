// Script events by the game's flip count.
#include "tools/replay/replay_backend.h"

#include <algorithm>

#include "game/state.h"

ReplayBackend::ReplayBackend(ScriptEvents events, int flip_limit, FlipReached reached)
    : events_(std::move(events)), flip_limit_(flip_limit), reached_(reached) {}

bool ReplayBackend::event_poll(Event& out) {
  // Checked on every poll before any event is handed out, so a flip limit ends the replay even on
  // frames that are never presented.
  if (flip_limit_ >= 0 && game.flips >= flip_limit_) reached_(game.flips);
  if (pads().pad_event_poll(game.flips, tick_count(), out)) return true;
  // A frame is due once the flip count reaches its number or event_wait has raised due_frame_ to
  // it; next_ hands out its list one event per call, and the frame is erased when its list runs
  // out.
  while (!events_.empty() && events_.begin()->first <= std::max(game.flips, due_frame_)) {
    auto& [frame, list] = *events_.begin();
    if (next_ < list.size()) {
      out = list[next_++];
      return true;
    }
    events_.erase(events_.begin());
    next_ = 0;
  }
  return false;
}

void ReplayBackend::event_wait() {
  if (events_.empty())
    events_[game.flips].push_back(Event{EventKind::close, 0, 0, 0});
  else
    due_frame_ = std::max(due_frame_, events_.begin()->first);
}
