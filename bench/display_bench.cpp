// Display throughput: clear + flip of an 800 x 600 x 32 screen on the headless backend (no
// pacing: its clock is virtual), and the SDL2 backend's cost per presented frame without
// its 60 Hz pacing (needs an X display, e.g. Xvfb; skipped without one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "display/screen.h"
#include "display/sprite.h"
#include "engine.h"
#include "platform/ddraw/ddraw_private.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel.h"
#include "platform/sdl/sdl_backend.h"
#include "core/colour.h"
#include "core/runtime_private.h"

namespace {
// The engine's frame on whichever backend is current: one clear, one flip.
void clear_and_flip_frames(benchmark::State& state) {
  runtime_start();
  engine_display_start();
  if (!screen_open(800, 600, 32, "bench")) state.SkipWithError("screen_open failed");
  int frame = 0;
  for (auto _ : state) {
    screen_clear(rgb(frame & 0xFF, 40, 80));
    screen_flip();
    ++frame;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  engine_end();
}

void BM_HeadlessClearFlip(benchmark::State& state) {
  HeadlessBackend backend;
  backend_set(&backend);
  clear_and_flip_frames(state);
  backend_set(nullptr);
}
BENCHMARK(BM_HeadlessClearFlip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A keyed 800 x 600 copy at 32 bits, a quarter of the source pixels transparent: the cost
// of drawing a screen-sized backdrop or many sprites.
void BM_KeyedBltFast(benchmark::State& state) {
  void* object = nullptr;
  DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr);
  auto* directdraw = static_cast<IDirectDraw7*>(object);
  DDSURFACEDESC2 desc{};
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 800;
  desc.dwHeight = 600;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7 *source = nullptr, *target = nullptr;
  directdraw->CreateSurface(&desc, &source, nullptr);
  directdraw->CreateSurface(&desc, &target, nullptr);
  const PixelBuffer pixels = DirectDrawPrivate::surface_pixels(*source);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      reinterpret_cast<std::uint32_t*>(pixels.pixels + y * pixels.pitch)[x] =
          (x + y) % 4 == 0 ? 0xFF00FF : static_cast<std::uint32_t>(x * y);
  DDCOLORKEY key{0xFF00FF, 0xFF00FF};
  source->SetColorKey(DDCKEY_SRCBLT, &key);
  for (auto _ : state)
    target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  state.SetItemsProcessed(state.iterations() * 800 * 600);
  source->Release();
  target->Release();
  directdraw->Release();
}
BENCHMARK(BM_KeyedBltFast)->Unit(benchmark::kMicrosecond);

// One SDL backend for the whole run: starting SDL's video again after SDL_Quit in the same
// process is not reliable on X11. Null without a display.
SdlBackend* sdl_backend() {
  static SdlBackend* backend = []() -> SdlBackend* {
    if (!std::getenv("DISPLAY")) return nullptr;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static SdlBackend made;
    if (!made.usable()) return nullptr;
    made.pacing_set(false);
    made.window_show(true);
    return &made;
  }();
  return backend;
}

void BM_SdlPresent(benchmark::State& state) {
  SdlBackend* backend = sdl_backend();
  if (!backend) return state.SkipWithError("no X display or no SDL video");
  std::vector<std::uint32_t> picture(800 * 600);
  std::uint32_t shade = 0;
  for (auto _ : state) {
    picture[shade % picture.size()] = shade;
    backend->present(picture.data(), 800, 600);
    ++shade;
  }
}
BENCHMARK(BM_SdlPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlClearFlip(benchmark::State& state) {
  SdlBackend* backend = sdl_backend();
  if (!backend) return state.SkipWithError("no X display or no SDL video");
  backend_set(backend);
  clear_and_flip_frames(state);
  backend_set(nullptr);
}
BENCHMARK(BM_SdlClearFlip)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
