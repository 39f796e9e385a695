// The SDL2 backend: one borderless desktop-sized window showing the 800 x 600 picture
// scaled sharply with its aspect kept, presentation paced to an emulated 60 Hz vertical
// blank, keyboard (as DirectInput scan codes), mouse, focus and close events, and an audio
// device pulling from the attached source. Alt+Enter toggles a window; F12 saves a PNG.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_keymap.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class SdlBackend final : public Backend {
 public:
  // Starts SDL's video (and audio when a device can be had) and creates the hidden window.
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when there is no display: every call then does nothing.
  bool usable() const { return renderer_ != nullptr; }
  // Presents as fast as possible (benchmarks) or paced to 60 Hz (the default).
  void pacing_set(bool paced) { paced_ = paced; }

  void window_show(bool shown) override;
  void window_title(const char* text) override;
  void present(const std::uint32_t* pixels, int width, int height) override;
  bool event_poll(Event& out) override;
  void pointer_capture(bool captured) override;
  std::uint32_t tick_count() override;
  std::uint32_t thread_id() override;
  int audio_rate() override { return audio_rate_; }
  void audio_attach(AudioSource* source) override;

 private:
  static void audio_callback(void* self, std::uint8_t* stream, int bytes);
  bool translate(const SDL_Event& event, Event& out);
  bool pointer_place(int x, int y, Event& out);
  void full_screen_toggle();
  void draw_picture();
  void pace();
  void screenshot_save() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  std::vector<std::uint32_t> frame_;  // the last presented picture, for screenshots
  int frame_width_ = 0, frame_height_ = 0;
  bool paced_ = true;
  std::uint64_t schedule_start_ = 0;  // performance-counter time of blank 0
  std::uint64_t blank_count_ = 0;
  std::uint64_t next_blank_ = 0;
  bool windowed_ = false;
  int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;  // remembered window
  KeyTranslator keys_;
  bool place_due_ = false;  // the pointer's place to be sent, the mouse just taken
  std::uint32_t audio_device_ = 0;
  int audio_rate_ = 48000;
  AudioSource* audio_source_ = nullptr;
  std::uint32_t main_thread_ = 0;
};
