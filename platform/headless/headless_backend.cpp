// The deterministic backend's clock, event script, frame observer and audio pull.
#include "platform/headless/headless_backend.h"

#include <algorithm>

void HeadlessBackend::script_add(int frame, const Event& event) {
  auto later =
      std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(script_next_), script_.end(),
                       frame, [](int f, const Scripted& s) { return f < s.frame; });
  script_.insert(later, Scripted{frame, event});
}

void HeadlessBackend::present(const std::uint32_t* pixels, int width, int height) {
  if (observer_) observer_(pixels, width, height, frames_presented_);
  ++frames_presented_;
}

bool HeadlessBackend::event_poll(Event& out) {
  if (pads_.pad_event_poll(frames_presented_, tick_count(), out)) return true;
  if (script_next_ >= script_.size() ||
      script_[script_next_].frame > std::max(frames_presented_, due_frame_))
    return false;
  out = script_[script_next_++].event;
  // Delivered events are dropped once all are, so that a long run scripted as it goes (the
  // soak, the autopilot) keeps its memory flat.
  if (script_next_ == script_.size()) {
    script_.clear();
    script_next_ = 0;
  }
  return true;
}

void HeadlessBackend::event_wait() {
  if (script_next_ >= script_.size())
    script_add(frames_presented_, Event{EventKind::close, 0, 0, 0});
  else
    due_frame_ = std::max(due_frame_, script_[script_next_].frame);
}

// Frame n of a 60 Hz display starts at n * 1000 / 60 ms.
std::uint32_t HeadlessBackend::tick_count() {
  return clock_start_ + static_cast<std::uint32_t>(frames_presented_ * 1000LL / 60);
}

void HeadlessBackend::audio_render(std::int16_t* stereo, int frames) {
  if (audio_source_)
    audio_source_->audio_render(stereo, frames);
  else
    std::fill_n(stereo, static_cast<std::size_t>(frames) * 2, std::int16_t{0});
}
