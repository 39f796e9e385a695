// The deterministic backend: a virtual 60 Hz clock that advances one frame per present,
// input and focus events scripted by frame number, every presented frame handed to an
// observer, audio rendered when asked, gamepads scripted too. Presents never wait, so it
// runs as fast as it can. Tests and tools extend it by overriding a Backend call and calling
// the base for the rest.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_pads.h"

class HeadlessBackend : public Backend {
 public:
  // Sees each presented frame: 0x00RRGGBB pixels, `width` per row, and its number from 0.
  using FrameObserver =
      std::function<void(const std::uint32_t* pixels, int width, int height, int frame)>;

  // The clock reads `start_ms` before the first present; the thread id is fixed.
  void clock_set(std::uint32_t start_ms) { clock_start_ = start_ms; }
  void thread_id_set(std::uint32_t id) { thread_id_ = id; }
  // Delivers `event` once `frame` frames have been presented (frame 0: at once), after the
  // events scripted earlier for the same or an earlier frame. While the game waits
  // (event_wait), the next scripted frame's events come at once, with no frame presented;
  // later frames keep their numbers.
  void script_add(int frame, const Event& event);
  // Pads as they are from a frame on (see PadScript); their events come before the script's.
  PadScript& pads() { return pads_; }
  void frame_observer_set(FrameObserver observer) { observer_ = std::move(observer); }
  // Pulls `frames` stereo frames from the attached source, or silence without one.
  void audio_render(std::int16_t* stereo, int frames);

  int frames_presented() const { return frames_presented_; }
  bool shown() const { return shown_; }
  const std::string& title() const { return title_; }
  bool pointer_captured() const { return pointer_captured_; }
  // The lines the player was told, in order (kept, not printed).
  const std::vector<std::string>& told() const { return told_; }

  void window_show(bool shown) override { shown_ = shown; }
  void window_title(const char* text) override { title_ = text ? text : ""; }
  void present(const std::uint32_t* pixels, int width, int height) override;
  bool event_poll(Event& out) override;
  // Never blocks: makes the next scripted frame due now; with nothing scripted any more,
  // scripts a `close`, as nothing could ever end the wait.
  void event_wait() override;
  void pointer_capture(bool captured) override { pointer_captured_ = captured; }
  std::uint32_t tick_count() override;
  std::uint32_t thread_id() override { return thread_id_; }
  int audio_rate() override { return 48000; }
  void audio_attach(AudioSource* source) override { audio_source_ = source; }
  void player_tell(const char* text) override { told_.emplace_back(text); }

 private:
  struct Scripted {
    int frame;
    Event event;
  };
  PadScript pads_;
  std::vector<Scripted> script_;  // ordered by frame, then by when it was added
  std::size_t script_next_ = 0;
  int due_frame_ = -1;  // events up to this frame are due, presented or not
  FrameObserver observer_;
  AudioSource* audio_source_ = nullptr;
  std::uint32_t clock_start_ = 100000;
  std::uint32_t thread_id_ = 1;
  int frames_presented_ = 0;
  bool shown_ = false;
  bool pointer_captured_ = false;
  std::string title_;
  std::vector<std::string> told_;
};
