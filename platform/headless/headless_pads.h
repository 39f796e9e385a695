// Pads scripted by frame number, for the headless backends: each pad's state from a frame
// on, read once a frame through the shared pad steering, as a desktop backend reads its
// real pads.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/pad_steering.h"

class PadScript {
 public:
  // From `frame` on, pad `id` (0 or more) reads `state`, after the changes scripted earlier
  // for the same or an earlier frame; pad_unplug takes it away from `frame` on.
  void pad_set(int frame, int id, const PadState& state);
  void pad_unplug(int frame, int id);
  // The next pad event once `frame` frames have gone by, at the clock's `now_ms`: the first
  // call for a frame reads the pads as they are scripted for it.
  bool pad_event_poll(int frame, std::uint32_t now_ms, Event& out);

 private:
  struct Change {
    int frame;
    PadReading reading;
    bool present;
  };
  void change_add(const Change& change);

  std::vector<Change> changes_;  // ordered by frame, then by when they were added
  std::size_t next_ = 0;
  std::vector<PadReading> pads_;  // the pads plugged in, in the order they came
  int read_frame_ = -1;
  PadSteering steering_;
};
