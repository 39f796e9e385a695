// The web backend: the 800 x 600 picture into the page's canvas, presentation paced to an
// emulated 60 Hz vertical blank by yielding to the browser (Asyncify) until its animation
// frames reach the blank, keys (as DirectInput scan codes), mouse (pointer lock, or the
// pointer's place mapped into the picture), touch (relative steering and taps), presses the
// page asks for (its keyboard field and buttons), gamepads, focus, the sound keys and the
// page's speaker button, and Web Audio pulling from the attached source. The page's
// JavaScript half: web_canvas.js, web_audio.js, web_records.js.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop/event_queue.h"
#include "platform/dinput/pad_steering.h"
#include "platform/kernel/settings.h"

class WebBackend final : public Backend {
 public:
  // Registers the page's event handlers on the canvas `#canvas`, the window and the document.
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void window_show(bool) override {}
  void window_title(const char* text) override;
  // On the page's message line.
  void player_tell(const char* text) override;
  void present(const std::uint32_t* pixels, int width, int height) override;
  bool event_poll(Event& out) override;
  void event_wait() override;
  void pointer_capture(bool captured) override;
  std::uint32_t tick_count() override;
  std::uint32_t thread_id() override { return 1; }
  int audio_rate() override { return 48000; }
  void audio_attach(AudioSource* source) override { audio_source_ = source; }
  // The page's name field comes forward (Module.onZuvoTextInput) on touch screens.
  void text_input(bool wanted) override;

  // Fast-forward: true shows only every few frames, yielding to the browser at each shown
  // one; false goes back to the 60 Hz pace.
  void fast_set(bool fast) { fast_ = fast; }

  // Called by the page's audio callback between frames: `frames` stereo frames from the
  // attached source into a buffer the backend owns, or null while none is attached.
  const std::int16_t* audio_pull(int frames);

  // Called by the event handlers (on the browser's turn, between the game's frames).
  void event_push(EventKind kind, int code = 0, int dx = 0, int dy = 0);
  void key(bool down, const char* code, const char* key, bool repeat);
  void pointer_relative(double css_dx, double css_dy);
  void pointer_absolute(double css_x, double css_y);
  // A finger on the stage: `id` the browser's touch identifier, the place in window CSS
  // pixels, `ms` the event's time. Only the first finger down counts.
  void touch_down(int id, double x, double y, double ms);
  void touch_move(int id, double x, double y);
  void touch_up(int id, double x, double y, double ms);
  void touch_cancel(int id);
  // A key the page presses for the player (code and key as a KeyboardEvent names them):
  // queued behind earlier page presses and taps.
  void key_press(const char* code, const char* key);
  // The window's focus and the page's visibility: the game has the focus while it has both.
  void window_focus(bool focused);
  void page_visible(bool visible);
  void pointer_click();  // a click: the lock the game asked for, if it is not on
  void pointer_locked(bool locked) { locked_ = locked; }
  bool locked() const { return locked_; }

 private:
  void settings_read();
  void settings_store();
  void input_listen();  // web_input.cpp
  void pace();
  double picture_scale() const;              // CSS pixels of the canvas per picture pixel
  void pointer_moved(double dx, double dy);  // picture pixels, fractions carried over
  void tap(double x, double y);
  void press_queue(EventKind down, int code);
  void presses_step();      // once per presented frame
  void focus(bool gained);  // tells the game when the focus changed
  void pads_read();         // once per presented frame (web_pads.cpp)
  void sound_show();        // the page's speaker button, when the sound changed

  // A press from a tap or the page: down, then up, each for a few presented frames, as the
  // game looks at its keys and buttons once a frame and counts one press per change.
  struct Press {
    EventKind down;  // key_down or mouse_button_down
    int code;
  };

  std::vector<std::uint32_t> rgba_;  // the picture in the canvas's byte order
  Settings settings_;
  std::string settings_stored_;  // the settings' text as last stored
  int frame_width_ = 800, frame_height_ = 600;
  double start_ms_;            // the clock's zero
  double schedule_start_ = 0;  // time of blank 0 of the current schedule
  std::uint64_t blank_count_ = 0;
  int frames_unshown_ = 0;  // presents in a row that did not yield to the browser
  EventQueue events_;
  unsigned char key_sent_[256] = {};  // per place-bound key, the code its press sent
  std::deque<Press> presses_;
  int press_frames_ = 0;              // presented frames since the first press in presses_ began
  int touch_id_ = -1;                 // the steering finger, -1 when none is down
  double touch_x_ = 0, touch_y_ = 0;  // its last place (window CSS pixels)
  double touch_start_x_ = 0, touch_start_y_ = 0;
  double touch_start_ms_ = 0;
  bool touch_dragged_ = false;  // it went further than a tap's wobble
  bool locked_ = false;
  bool capture_wanted_ = false;
  bool fast_ = false;
  bool focused_ = true;  // as the game was told last
  bool window_focused_ = true;
  bool page_visible_ = true;
  std::vector<PadReading> pads_;
  PadSteering steering_;
  int sound_shown_ = -2;  // the volume the page shows, -1 muted, -2 nothing yet
  AudioSource* audio_source_ = nullptr;
  std::vector<std::int16_t> audio_;
};
