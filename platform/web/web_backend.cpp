// The web backend's picture, pacing, event queue, clock and audio pull.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>

#include "platform/web/web_library.h"

namespace {
constexpr double blank_ms = 1000.0 / 60;
WebBackend* page_backend = nullptr;  // the instance the page's callbacks reach
}  // namespace

// The page's audio callback, between frames on the browser's main thread.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* zuvo_web_audio_pull(int frames) {
  return page_backend ? page_backend->audio_pull(frames) : nullptr;
}

// The page's keyboard field and buttons (Module.zuvoKeyPress, web_canvas.js).
extern "C" EMSCRIPTEN_KEEPALIVE void zuvo_web_key_press(const char* code, const char* key) {
  if (page_backend) page_backend->key_press(code, key);
}

WebBackend::WebBackend() : start_ms_(emscripten_get_now()) {
  page_backend = this;
  input_listen();
  zuvo_web_page_keys();
  settings_read();
}

// The page's settings are the volume and the mute (the browser owns the window), in its
// local storage as the desktop's file holds them; a bad value is told on the console.
void WebBackend::settings_read() {
  std::string text(4096, '\0');
  text.resize(static_cast<std::size_t>(zuvo_web_settings_read(text.data(), 4096)));
  std::vector<std::string> warnings;
  settings_ = settings_parse(text, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "zuvo: %s\n", warning.c_str());
  settings_sound_apply(settings_);
  settings_stored_ = settings_text(settings_);
}

// Stored as soon as they change: a page is closed without the game ending.
void WebBackend::settings_store() {
  settings_sound_take(settings_);
  std::string text = settings_text(settings_);
  if (text == settings_stored_) return;
  zuvo_web_settings_write(text.c_str());
  settings_stored_ = std::move(text);
}

WebBackend::~WebBackend() {
  emscripten_html5_remove_all_event_listeners();
  if (page_backend == this) page_backend = nullptr;
}

void WebBackend::window_title(const char* text) { zuvo_web_title(text ? text : ""); }

void WebBackend::player_tell(const char* text) { zuvo_web_tell(text); }

void WebBackend::text_input(bool wanted) { zuvo_web_text_input(wanted ? 1 : 0); }

// 0xXXRRGGBB words become R, G, B, 255 bytes; the canvas shows them as they are.
void WebBackend::present(const std::uint32_t* pixels, int width, int height) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  rgba_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    rgba_[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  frame_width_ = width;
  frame_height_ = height;
  zuvo_web_canvas_show(rgba_.data(), width, height);
  zuvo_web_records_flush();
  settings_store();
  presses_step();
  pads_read();
  sound_show();
  pace();
}

// Blank n falls at start + n / 60 s. The browser draws at its animation frames, whatever
// the monitor's rate: wait for the first one within half a blank of this frame's blank.
// Where they come slower than 60 a second, or late (a busy machine), the game catches up
// without waiting, yielding at least every fourth frame so that the page stays alive; a
// frame late by more than six blanks (a hidden tab, a machine too slow) starts a new
// schedule instead of rushing. The wait ends inside the animation frame's callback, where
// the game reads the input queued meanwhile, draws and puts its picture on the canvas,
// which the browser shows at the end of that same frame: the input is read late, and
// nothing waits between drawing and showing.
void WebBackend::pace() {
  constexpr std::uint64_t late_blanks = 6;
  constexpr int unshown_most = 3;
  constexpr int fast_unshown = 7;  // fast-forward: eight frames to one shown
  if (fast_) {
    if (++frames_unshown_ <= fast_unshown) return;
    frames_unshown_ = 0;
    blank_count_ = 0;  // the 60 Hz schedule starts anew after fast-forward
    zuvo_web_frame_wait();
    return;
  }
  double now = emscripten_get_now();
  if (blank_count_ == 0 || now > schedule_start_ + (blank_count_ + late_blanks) * blank_ms) {
    schedule_start_ = now;
    blank_count_ = 0;
  }
  ++blank_count_;
  const double blank = schedule_start_ + blank_count_ * blank_ms;
  if (now >= blank - blank_ms / 2 && frames_unshown_ < unshown_most) {
    ++frames_unshown_;
    return;
  }
  frames_unshown_ = 0;
  do now = zuvo_web_frame_wait();
  while (now < blank - blank_ms / 2);
}

bool WebBackend::event_poll(Event& out) {
  return events_.poll(out);
}

// The browser's turn, with no timer running, until an event handler has queued something;
// the page never closes the game itself, so this waits as long as it is in the background.
void WebBackend::event_wait() {
  while (events_.empty()) zuvo_web_event_wait();
}

void WebBackend::event_push(EventKind kind, int code, int dx, int dy) {
  events_.push(kind, code, dx, dy);
  zuvo_web_event_signal();
}

// The browser locks the pointer only in a user's click: the wish waits for the next one
// (web_input.cpp), and is asked again after the player has taken the pointer back.
void WebBackend::pointer_capture(bool captured) {
  capture_wanted_ = captured;
  if (!captured && locked_) emscripten_exit_pointerlock();
}

std::uint32_t WebBackend::tick_count() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now() - start_ms_));
}

const std::int16_t* WebBackend::audio_pull(int frames) {
  if (!audio_source_ || frames <= 0) return nullptr;
  audio_.resize(static_cast<std::size_t>(frames) * 2);
  audio_source_->audio_render(audio_.data(), frames);
  return audio_.data();
}
