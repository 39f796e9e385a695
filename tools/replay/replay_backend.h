// The replay's backend: the headless backend, with the script's events handed out by the
// game's own count of flips, which also counts the frames that were not presented (the flip
// that found the display lost). While the game waits in the background, the events of the
// next scripted frame come at once; the frames after it keep their numbers, so a script
// with a focus loss and its return drives the game as the same script without them.
#pragma once
#include "platform/headless/headless_backend.h"
#include "tools/replay/script.h"

class ReplayBackend final : public HeadlessBackend {
 public:
  // `reached` is called when events are polled once the game's flip count has come to
  // `flip_limit` (-1: no limit); it ends a replay cut short also while nothing is presented.
  using FlipReached = void (*)(int flips);
  ReplayBackend(ScriptEvents events, int flip_limit, FlipReached reached);

  // Events for frame `frame` (delivered once `frame` flips have happened); in place of the
  // headless backend's script, which counts presented frames.
  void script_add(int frame, const Event& event) { events_[frame].push_back(event); }

  bool event_poll(Event& out) override;
  // As the headless backend's: the next scripted frame's events are due at once; with the
  // script at its end, a `close`.
  void event_wait() override;

 private:
  ScriptEvents events_;
  std::size_t next_ = 0;  // within the first pending frame's list
  int due_frame_ = -1;    // frames up to this one are due, whatever the flip count
  int flip_limit_;
  FlipReached reached_;
};
