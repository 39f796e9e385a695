// The SDL2 backend: one borderless desktop-sized window showing the 800 x 600 picture at
// the largest size that fits, scaled by the rule of platform/scaler.h (on the GPU, or on the
// CPU where there is none),
// each frame pushed as soon as it is drawn and the wait for the next (the display's vertical
// blank or an emulated 60 Hz one) before the game reads its input again, keyboard
// (as DirectInput scan codes), mouse, gamepads, focus and close events, and an audio device
// pulling from the attached source. Alt+Enter toggles a window; F12 saves a PNG.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_latency_log.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/picture_view.h"
#include "platform/scaler.h"
#include "platform/settings.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

class SdlBackend final : public Backend, private PresentSteps {
 public:
  // Starts SDL's video (and audio when a device can be had) and creates the hidden window.
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when there is no display: every call then does nothing.
  bool usable() const { return window_ != nullptr; }
  // Presents as fast as possible (benchmarks) or paced to 60 Hz (the default).
  void pacing_set(bool paced);
  // Plays by the player's settings file at `path` (platform/settings.h): full screen on its
  // monitor or the window kept, the scaling asked for, the volume; before the window is
  // shown. What they are when the backend ends is written back there.
  void settings_use(const char* path);

  void window_show(bool shown) override;
  void window_title(const char* text) override;
  void present(const std::uint32_t* pixels, int width, int height) override;
  bool event_poll(Event& out) override;
  void event_wait() override;
  void pointer_capture(bool captured) override;
  std::uint32_t tick_count() override;
  std::uint32_t thread_id() override;
  int audio_rate() override { return audio_rate_; }
  void audio_attach(AudioSource* source) override;

 private:
  static void audio_callback(void* self, std::uint8_t* stream, int bytes);
  bool translate(const SDL_Event& event, Event& out);
  bool pointer_place(int x, int y, Event& out);
  WindowSize window_size() const;
  void full_screen_toggle();
  void settings_place();
  void settings_keep();
  void pointer_return();
  // Presentation (sdl_present.cpp).
  bool presentation_start();
  bool vsync_start();
  void texture_update();
  SDL_Texture* texture_for(const PictureView& view);
  void draw_picture();
  void surface_draw();
  void show_picture();
  std::int64_t clock_now() override { return pacing_now(); }
  void clock_sleep_until(std::int64_t deadline) override { pacing_sleep_until(deadline); }
  void picture_push() override;
  void picture_show_again();
  void screenshot_save() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null: the CPU path, through the window surface
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  SDL_Texture* enlarged_ = nullptr;  // the picture at the next whole scale up (GPU path)
  int enlarged_scale_ = 0;
  PictureFit fit_ = PictureFit::largest;
  std::vector<std::uint32_t> frame_;  // the last presented picture (screenshots, redraws)
  int frame_width_ = 0, frame_height_ = 0;
  // The CPU path: the window surface last drawn into, where the picture sits in it and
  // whether the whole window is to be pushed (bars too) rather than the picture alone.
  SDL_Surface* surface_ = nullptr;
  void* surface_pixels_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  PictureView surface_view_{};
  bool surface_whole_ = true;
  ScalerPlan plan_;
  bool paced_ = true;
  FramePacer pacer_;
  LatencyLog latency_;
  bool windowed_ = false;
  int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;  // remembered window
  std::string settings_path_;  // empty: no settings kept
  Settings settings_;
  KeyTranslator keys_;
  bool place_due_ = false;     // the pointer's place to be sent, the mouse just taken
  bool pointer_sent_ = false;  // pointer_: the game's pointer, the last place sent
  PicturePoint pointer_{};
  std::unique_ptr<SdlPads> pads_;  // with the window; gone before SDL ends
  bool pads_due_ = true;           // the pads to be read: a frame was presented since
  std::uint32_t audio_device_ = 0;
  int audio_rate_ = 48000;
  AudioSource* audio_source_ = nullptr;
  std::uint32_t main_thread_ = 0;
};
