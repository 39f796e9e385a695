// The SDL2 backend's window, pointer, time and audio (presentation: sdl_present.cpp).
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/desktop/desktop_settings.h"

namespace {
// SDL falls back on drivers that show nothing (an off-screen buffer, no video at all) when
// no display can be had; the game would then run unseen. Those are taken only when the
// player names a driver.
bool video_driver_shows() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  for (const char* unseen : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, unseen) == 0) return false;
  return true;
}
}  // namespace

SdlBackend::~SdlBackend() {
  settings_keep();
  pads_.reset();
  if (audio_device_) SDL_CloseAudioDevice(audio_device_);
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || audio_device_) SDL_Quit();
}

SdlBackend::SdlBackend() {
  // SDL's own handlers turn SIGTERM and SIGINT (a logout, kill, Ctrl+C) into its quit
  // event, which the game takes as a close request: it ends as with Escape.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
  if (!video_driver_shows()) {
    SDL_Quit();
    return;
  }
  // Made at the desktop's size too, so that it covers the screen even where no window
  // manager honours the full-screen request (a bare X server).
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = 800, desktop.h = 600;
  window_ = SDL_CreateWindow(
      "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
      SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_ || !presentation_start()) {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    return;
  }
  windowed_w_ = 800;
  windowed_h_ = 600;
  windowed_x_ = windowed_y_ = SDL_WINDOWPOS_CENTERED;
  main_thread_ = static_cast<std::uint32_t>(SDL_ThreadID());
  pads_ = std::make_unique<SdlPads>();

  // Sound is optional: without a device the game runs silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = audio_rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_device_) SDL_PauseAudioDevice(audio_device_, 0);
  }
}

void SdlBackend::settings_use(const char* path) {
  settings_path_ = path;
  fit_ = desktop_settings_load(path, settings_);
  if (window_) settings_place();
}

namespace {
// The monitors' areas, the main one first.
std::vector<SettingsArea> monitor_areas() {
  std::vector<SettingsArea> monitors;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0)
      monitors.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
  }
  return monitors;
}
}  // namespace

// Full screen on the monitor kept, if it is still there, or the window kept, brought back
// onto the main monitor when no monitor shows it any more.
void SdlBackend::settings_place() {
  const std::vector<SettingsArea> monitors = monitor_areas();
  if (settings_.window_known) {
    const SettingsArea window = settings_window_place(settings_.window, monitors);
    windowed_x_ = window.x;
    windowed_y_ = window.y;
    windowed_w_ = window.width;
    windowed_h_ = window.height;
  }
  const auto monitor = static_cast<std::size_t>(settings_.monitor);
  if (!settings_.full_screen) {
    full_screen_toggle();
  } else if (monitor > 0 && monitor < monitors.size()) {
    const SettingsArea& area = monitors[monitor];
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowPosition(window_, area.x, area.y);
    SDL_SetWindowSize(window_, area.width, area.height);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void SdlBackend::settings_keep() {
  if (settings_path_.empty() || !window_) return;
  if (windowed_) {
    SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  }
  if (windowed_x_ != SDL_WINDOWPOS_CENTERED) {
    settings_.window = {windowed_x_, windowed_y_, windowed_w_, windowed_h_};
    settings_.window_known = true;
  }
  settings_.full_screen = !windowed_;
  settings_.monitor = std::max(0, SDL_GetWindowDisplayIndex(window_));
  settings_sound_take(settings_);
  if (!settings_save(settings_, settings_path_.c_str()))
    std::fprintf(stderr, "zuvo: the settings cannot be kept in %s\n", settings_path_.c_str());
}

void SdlBackend::window_show(bool shown) {
  if (!window_) return;
  if (shown) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  } else {
    SDL_HideWindow(window_);
  }
}

void SdlBackend::window_title(const char* text) {
  if (window_) SDL_SetWindowTitle(window_, text ? text : "");
}

// The system pointer stays on: the game reads its place (see pointer_place), kept inside
// the window and hidden while captured.
void SdlBackend::pointer_capture(bool captured) {
  if (window_) SDL_SetWindowGrab(window_, captured ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(captured ? SDL_DISABLE : SDL_ENABLE);
  place_due_ = captured;
}

// Leaves the event in SDL's queue for event_poll.
void SdlBackend::event_wait() { SDL_WaitEvent(nullptr); }

std::uint32_t SdlBackend::tick_count() { return SDL_GetTicks(); }

std::uint32_t SdlBackend::thread_id() { return main_thread_; }

void SdlBackend::audio_attach(AudioSource* source) {
  if (audio_device_) SDL_LockAudioDevice(audio_device_);
  audio_source_ = source;
  if (audio_device_) SDL_UnlockAudioDevice(audio_device_);
}

void SdlBackend::audio_callback(void* self, std::uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlBackend*>(self);
  if (backend->audio_source_)
    backend->audio_source_->audio_render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
  else
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
}
