// The master volume and mute, kept in atomics: the audio thread reads them while the main
// thread or a page's button changes them.
#include "platform/master_volume.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> volume_step{master_volume_steps};
std::atomic<bool> muted{false};
}  // namespace

int master_volume() { return volume_step.load(); }

void master_volume_set(int step) { volume_step = std::clamp(step, 0, master_volume_steps); }

bool master_volume_muted() { return muted.load(); }

void master_volume_mute(bool mute) { muted = mute; }

void master_volume_change(VolumeChange change) {
  switch (change) {
    case VolumeChange::quieter: master_volume_set(master_volume() - 1); break;
    case VolumeChange::louder: master_volume_set(master_volume() + 1); break;
    case VolumeChange::mute_toggle: muted = !muted.load(); return;
  }
  muted = false;
}

float master_volume_gain() {
  if (muted) return 0.0f;
  const float share = static_cast<float>(volume_step.load()) / master_volume_steps;
  return share * share;
}
