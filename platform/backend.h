// The seam to the real machine: everything the platform services need from outside the
// process (show a finished frame, raw input and focus events, time, audio out) sits behind
// this small interface. The SDL2 backend drives a real window; the headless backend is
// deterministic and serves tests and tools. Nothing above platform/ sees a backend.
#pragma once
#include <cstdint>

enum class EventKind {
  focus_gained,       // the window became the foreground window
  focus_lost,         // another window took the foreground (Alt+Tab)
  key_down,           // code: DirectInput scan code (PC set 1, extended keys | 0x80)
  key_up,             // code as for key_down
  mouse_move,         // dx, dy: relative movement in screen pixels
  mouse_position,     // x, y: the system pointer's place on the picture, in its pixels (a
                      // pointer the desktop moves: mice, tablets, touch, virtual machines);
                      // width, height: the picture's size (0 when not known)
  mouse_button_down,  // code: 0 left, 1 right, 2 middle, 3 fourth
  mouse_button_up,    // code as for mouse_button_down
  mouse_wheel,        // dy: wheel movement (positive away from the user), in wheel units of 120
  close,              // the user asked to close the window
};

struct Event {
  EventKind kind = EventKind::close;
  int code = 0;
  int dx = 0;
  int dy = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Pulled by the backend's audio thread: fill `frames` frames of interleaved stereo 16-bit
// samples at the backend's audio_rate().
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void audio_render(std::int16_t* stereo, int frames) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the window (full screen) or hides it.
  virtual void window_show(bool shown) = 0;
  virtual void window_title(const char* text) = 0;

  // Hands over one finished frame (0xXXRRGGBB pixels, the top byte meaning nothing, `width`
  // per row, top row first; valid only during the call), shows it at once and returns at
  // the next emulated 60 Hz blank: the game waits before reading input, not before showing.
  virtual void present(const std::uint32_t* pixels, int width, int height) = 0;

  // Takes the next raw event, false when none is waiting. Never blocks.
  virtual bool event_poll(Event& out) = 0;
  // Blocks, without using the processor, until something new has come for event_poll (which
  // may still find nothing worth reporting in it). The message layer waits here while the
  // game is in the background. A backend that knows nothing can ever come again delivers a
  // `close` instead of blocking for good.
  virtual void event_wait() = 0;

  // Exclusive pointer: the pointer kept to the game's window with the system cursor hidden
  // (true), or given back to the desktop (false).
  virtual void pointer_capture(bool captured) = 0;

  // Milliseconds since some fixed start; the thread identifier of the main thread.
  virtual std::uint32_t tick_count() = 0;
  virtual std::uint32_t thread_id() = 0;

  // Audio: the device's rate in frames per second, and the source it pulls from
  // (null detaches). Without a device the source is simply never pulled.
  virtual int audio_rate() = 0;
  virtual void audio_attach(AudioSource* source) = 0;

  // Tells the player a line the game's screens do not show (records that cannot be kept),
  // without stopping the game. By default on standard error, as "zuvo: <text>".
  virtual void player_tell(const char* text);
  // The program waits for typed text (a name) or no longer. A backend with an on-screen
  // keyboard or a text field of its own brings it forward; keyboards alone need nothing.
  virtual void text_input(bool) {}
};

// The backend every platform service talks to. The program's main picks one before the
// runtime starts; the platform does not own it.
void backend_set(Backend* backend);
Backend* backend_current();
