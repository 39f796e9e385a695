// The Win32 backend: one borderless window covering the monitor it starts on, showing the
// 800 x 600 picture at the largest size that fits (the CPU scaler into a DIB section,
// pushed with GDI's blit), presents paced to 60 Hz (the compositor's blank or an emulated
// one), keys by scan code with letters by the player's layout, raw mouse motion and the
// pointer's place, XInput gamepads, focus and close events (the close button, Alt+F4,
// log-off, shutdown), and WASAPI sound pulling from the attached source. Alt+Enter toggles
// a window; F12 saves a PNG through the Windows Imaging Component.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop/event_queue.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/key_strokes.h"
#include "platform/desktop/picture_view.h"
#include "platform/desktop/scaler.h"
#include "platform/kernel/settings.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_pads.h"

// The executable's icon resource, which the window shows.
inline constexpr int win32_icon_resource = 1;

class Win32Backend final : public Backend, private PresentSteps {
 public:
  // Creates the hidden window and starts the sound.
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // False when no window could be made: every call then does nothing.
  bool usable() const { return window_ != nullptr; }
  // Plays by the player's settings file at `path` (UTF-8; platform/kernel/settings.h): full screen
  // on its monitor or the window kept, the scaling asked for, the volume; before the window
  // is shown. What they are when the backend ends is written back there.
  void settings_use(const char* path);
  // Whether presents keep the game's pace; false pushes each frame at once (a watched run
  // fast-forwarding).
  void pacing_set(bool paced);

  void window_show(bool shown) override;
  void window_title(const char* text) override;
  void present(const std::uint32_t* pixels, int width, int height) override;
  bool event_poll(Event& out) override;
  void event_wait() override;
  void pointer_capture(bool captured) override;
  std::uint32_t tick_count() override;
  std::uint32_t thread_id() override;
  int audio_rate() override { return Win32Audio::rate; }
  void audio_attach(AudioSource* source) override { audio_.attach(source); }
  // Kept until the window has closed, then shown in one box (a box over the full-screen
  // game would stop it); standard error hears it at once, for a console that is attached.
  void player_tell(const char* text) override;

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  // Events (win32_events.cpp).
  bool message_handle(UINT message, WPARAM w, LPARAM l, LRESULT& result);
  void key_handle(WPARAM w, LPARAM l, bool down);
  void focus_change(bool gained);
  void raw_input_handle(HRAWINPUT input);
  void pointer_relative(LONG dx, LONG dy);
  void pointer_place(int x, int y);
  void pointer_clip();
  bool cursor_hidden() const { return captured_ && focused_; }
  // Window and picture (win32_present.cpp).
  void full_screen_toggle();
  void full_screen_place();
  void settings_place();
  void settings_keep();
  void picture_draw();
  void picture_show(bool whole);
  // The paced present's steps (platform/desktop/frame_pacer.h).
  std::int64_t clock_now() override { return clock_.now(); }
  void clock_sleep_until(std::int64_t deadline) override { clock_.sleep_until(deadline); }
  void picture_push() override;
  void surface_release();
  void screenshot_save() const;

  HWND window_ = nullptr;
  HDC window_dc_ = nullptr;
  EventQueue events_;
  std::vector<std::uint32_t> frame_;  // the last presented picture (screenshots, repaints)
  int frame_width_ = 0, frame_height_ = 0;
  // The DIB section the picture is scaled into, the size of the window's client area.
  HDC surface_dc_ = nullptr;
  HBITMAP surface_ = nullptr;
  HGDIOBJ surface_old_ = nullptr;
  std::uint32_t* surface_pixels_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  bool surface_whole_ = true;  // the bars too are to be pushed
  PictureView view_{};
  PictureFit fit_ = PictureFit::largest;
  ScalerPlan plan_;
  FramePacer pacer_;
  bool paced_ = true;
  Win32Clock clock_;
  std::int64_t clock_start_ = 0;
  bool windowed_ = false;
  RECT windowed_rect_{};       // the window's place when last a window; empty: not yet one
  std::string settings_path_;  // empty: no settings kept
  Settings settings_;
  KeyHolder keys_;
  bool focused_ = false;
  bool captured_ = false;
  bool place_due_ = false;       // the pointer's place to be sent, the mouse just taken
  bool mouse_relative_ = false;  // the mouse reports motion, not places (raw input)
  bool com_ = false;
  Win32Pads pads_;
  bool pads_due_ = true;  // the pads to be read: a frame was presented since
  Win32Audio audio_;
  DWORD main_thread_ = 0;
  std::wstring told_;  // lines for the player, shown once the window has closed
};
