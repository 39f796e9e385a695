// The SDL2 backend's presentation: how the picture reaches the screen (chosen once, at
// start-up), drawing it there and pacing the presents (the rule is in platform/frame_pacer.h).
#include <SDL.h>
#include <glob.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace {
// A graphics device this process may open: a DRM render or card node (Mesa's hardware
// drivers) or NVIDIA's control device. Without one every OpenGL is a software rasteriser,
// and knowing so costs no OpenGL library at all.
bool gpu_device_openable() {
  for (const char* pattern : {"/dev/dri/renderD*", "/dev/dri/card*", "/dev/nvidiactl"}) {
    glob_t found{};
    bool openable = false;
    if (glob(pattern, 0, nullptr, &found) == 0)
      for (std::size_t i = 0; i < found.gl_pathc && !openable; ++i)
        openable = access(found.gl_pathv[i], R_OK | W_OK) == 0;
    globfree(&found);
    if (openable) return true;
  }
  return false;
}

// The names software rasterisers give in GL_RENDERER (Mesa's llvmpipe, softpipe, swrast).
bool software_rasteriser(const char* gl_renderer) {
  std::string name(gl_renderer);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "software", "swrast"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

// SDL calls every OpenGL renderer accelerated; the driver's own name says whether it is.
// Asked right after the renderer is made, while its context is current.
bool renderer_accelerated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
    return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned gl_renderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
  return name && !software_rasteriser(reinterpret_cast<const char*>(name));
}

// SDL lists its OpenGL renderers as accelerated whatever draws underneath, so where a GPU
// device exists one is made and asked. On a hidden window of its own: the game's window
// stays free of OpenGL when the answer is no (the library itself may stay loaded).
bool accelerated_renderer_exists() {
  if (!gpu_device_openable()) return false;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
  const bool accelerated = renderer && renderer_accelerated(renderer);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(probe);
  return accelerated;
}

// Video drivers whose window surface is memory the display takes the picture from (on X11,
// shared with the server). Elsewhere SDL puts an OpenGL texture behind the window surface,
// and scaling on our side would save nothing.
bool window_surface_native() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  for (const char* native : {"x11", "offscreen", "dummy"})
    if (std::strcmp(driver, native) == 0) return true;
  return false;
}

bool display_near_60_hz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 &&
         mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}
}  // namespace

// How the picture reaches the screen:
// - SDL_RENDER_DRIVER names a renderer: that one, through a streaming texture (so that
//   bench/present.sh can hold SDL's own renderers against the CPU path);
// - an accelerated renderer exists: the same texture path on it, the GPU scaling;
// - otherwise, where the window surface is native and holds 0x00RRGGBB pixels, the CPU
//   path: the picture scaled into the window surface (sdl_scaler.h). An OpenGL software
//   rasteriser costs several times the processor time and about 70 MB more memory for the
//   same picture, so none is loaded when no GPU device can be opened;
// - failing that, the renderer SDL picks itself.
bool SdlBackend::presentation_start() {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool renderer_asked = asked && *asked;
  if (!renderer_asked && !accelerated_renderer_exists() && window_surface_native() &&
      SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the surface SDL gives is native
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
  }
  pacer_.start(vsync_start());
  return true;
}

// Vsync where the display runs at about 60 Hz and the renderer can wait for its blank;
// the CPU path has none.
bool SdlBackend::vsync_start() {
  if (!renderer_) return false;
  const bool wanted = paced_ && display_near_60_hz(window_);
  return SDL_RenderSetVSync(renderer_, wanted ? 1 : 0) == 0 && wanted;
}

void SdlBackend::pacing_set(bool paced) {
  paced_ = paced;
  if (window_) pacer_.start(vsync_start());
}

void SdlBackend::present(const std::uint32_t* pixels, int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  frame_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  frame_width_ = width;
  frame_height_ = height;
  pads_due_ = true;
  if (renderer_) texture_update();
  draw_picture();
  if (!paced_)
    picture_push();
  else if (!pacing_present(pacer_, *this))
    SDL_RenderSetVSync(renderer_, 0);
  latency_.latency_returned();
}

void SdlBackend::picture_push() {
  show_picture();
  latency_.latency_pushed();
}

void SdlBackend::texture_update() {
  if (!texture_ || texture_width_ != frame_width_ || texture_height_ != frame_height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 frame_width_, frame_height_);
    texture_width_ = frame_width_;
    texture_height_ = frame_height_;
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
  }
  if (texture_) SDL_UpdateTexture(texture_, nullptr, frame_.data(), frame_width_ * 4);
}

// On the GPU the rule of the CPU scaler: at whole scales the picture goes to its place
// sharp; between them it is first enlarged sharply to the next whole scale up, in a texture
// of its own, then shrunk into its place with linear filtering, which mixes only the screen
// pixels on a picture pixel's edge; below 1x it is shrunk filtered, so no stroke drops out.
SDL_Texture* SdlBackend::texture_for(const PictureView& view) {
  const int scale = (view.width + frame_width_ - 1) / frame_width_;
  const bool whole = view.width == frame_width_ * scale && view.height == frame_height_ * scale;
  if (whole || view.width < frame_width_ || !SDL_RenderTargetSupported(renderer_)) {
    SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture_;
  }
  if (!enlarged_ || enlarged_scale_ != scale) {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  frame_width_ * scale, frame_height_ * scale);
    enlarged_scale_ = scale;
    if (!enlarged_) return texture_;
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return enlarged_;
}

void SdlBackend::draw_picture() {
  if (renderer_) {
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);  // pixels, not points
    const PictureView view =
        picture_view(output_width, output_height, frame_width_, frame_height_, fit_);
    SDL_Texture* picture = texture_ && view.width > 0 ? texture_for(view) : nullptr;
    const SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture) SDL_RenderCopy(renderer_, picture, nullptr, &target);
    return;
  }
  surface_draw();
}

// The window surface changes with the window (full screen, a window, resized): only then
// are the bars cleared, the scaling planned and the whole window pushed.
void SdlBackend::surface_draw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || frame_.empty()) {
    surface_ = nullptr;
    return;
  }
  if (surface != surface_ || surface->pixels != surface_pixels_ || surface->w != surface_width_ ||
      surface->h != surface_height_ || plan_.source_width != frame_width_ ||
      plan_.source_height != frame_height_) {
    SDL_FillRect(surface, nullptr, 0);
    surface_view_ = picture_view(surface->w, surface->h, frame_width_, frame_height_, fit_);
    plan_ = scaler_plan(frame_width_, frame_height_, surface_view_.width, surface_view_.height);
    surface_ = surface;
    surface_pixels_ = surface->pixels;
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    surface_whole_ = true;
  }
  auto* corner = static_cast<unsigned char*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(surface_view_.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(surface_view_.x) * 4;
  scaler_draw(plan_, frame_.data(), reinterpret_cast<std::uint32_t*>(corner), surface->pitch);
}

void SdlBackend::show_picture() {
  if (renderer_) {
    SDL_RenderPresent(renderer_);
  } else if (surface_ && surface_whole_) {
    SDL_UpdateWindowSurface(window_);
    surface_whole_ = false;
  } else if (surface_) {
    const SDL_Rect picture{surface_view_.x, surface_view_.y, surface_view_.width,
                           surface_view_.height};
    SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
  }
}

void SdlBackend::picture_show_again() {
  if (frame_.empty()) return;
  surface_ = nullptr;  // exposed or resized: the whole window again, bars too
  draw_picture();
  show_picture();
}
