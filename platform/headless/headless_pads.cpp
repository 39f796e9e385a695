// The scripted pads' changes applied frame by frame and read through the pad steering.
#include "platform/headless/headless_pads.h"

#include <algorithm>

void PadScript::pad_set(int frame, int id, const PadState& state) {
  change_add({frame, {id, state}, true});
}

void PadScript::pad_unplug(int frame, int id) { change_add({frame, {id, {}}, false}); }

// The search starts at next_, as changes before it are already applied; upper_bound places the
// change after every change of the same frame, so order of adding breaks ties. A change for a
// frame already read lands at next_ and takes effect at the next read.
void PadScript::change_add(const Change& change) {
  auto later =
      std::upper_bound(changes_.begin() + static_cast<std::ptrdiff_t>(next_), changes_.end(),
                       change.frame, [](int frame, const Change& c) { return frame < c.frame; });
  changes_.insert(later, change);
}

bool PadScript::pad_event_poll(int frame, std::uint32_t now_ms, Event& out) {
  // read_frame_ starts at -1, so frame 0 is read on its first call; later calls for the same frame
  // only drain steering events. With no changes ever scripted, the pads are never read at all.
  if (frame > read_frame_ && !changes_.empty()) {
    read_frame_ = frame;
    for (; next_ < changes_.size() && changes_[next_].frame <= frame; ++next_) {
      const Change& change = changes_[next_];
      auto same = [&](const PadReading& pad) { return pad.id == change.reading.id; };
      auto pad = std::find_if(pads_.begin(), pads_.end(), same);
      // Unplugging an unknown id does nothing; setting an unknown id appends it, keeping arrival
      // order.
      if (!change.present) {
        if (pad != pads_.end()) pads_.erase(pad);
      } else if (pad != pads_.end()) {
        pad->state = change.reading.state;
      } else {
        pads_.push_back(change.reading);
      }
    }
    steering_.pads_read(pads_, now_ms);
  }
  return steering_.event_take(out);
}
