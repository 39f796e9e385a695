// Presentation: the CPU scaler that puts the 800 x 600 picture on screens of 800 x 600,
// 1600 x 1200 and 1920 x 1080 (as the backend places it there), beside SDL_BlitScaled
// doing the same; and how regular the SDL2 backend's paced presents are (600 frames at
// 60 Hz; needs an X display, e.g. Xvfb, skipped without one).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/picture_view.h"
#include "platform/scaler.h"
#include "platform/sdl/sdl_backend.h"

namespace {
constexpr int picture_width = 800, picture_height = 600;

std::vector<std::uint32_t> test_picture() {
  std::vector<std::uint32_t> picture(picture_width * picture_height);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return picture;
}

// Items are target pixels; at 60 frames a second, 167 us a frame is 1 % of a core.
void screen_counters(benchmark::State& state, const PictureView& view) {
  state.SetItemsProcessed(state.iterations() * view.width * view.height);
}

// The picture scaled into its place on a screen of range(0) x range(1) pixels.
void scaler_frames(benchmark::State& state, ScalerKernel kernel) {
  const int screen_width = static_cast<int>(state.range(0));
  const int screen_height = static_cast<int>(state.range(1));
  const PictureView view = picture_view(screen_width, screen_height, picture_width, picture_height);
  const std::vector<std::uint32_t> picture = test_picture();
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(screen_width) * screen_height);
  ScalerPlan plan = scaler_plan(picture_width, picture_height, view.width, view.height, kernel);
  std::uint32_t* corner = screen.data() + view.y * screen_width + view.x;
  for (auto _ : state) {
    scaler_draw(plan, picture.data(), corner, static_cast<std::ptrdiff_t>(screen_width) * 4);
    benchmark::ClobberMemory();
  }
  screen_counters(state, view);
}

void BM_ScalerDraw(benchmark::State& state) { scaler_frames(state, ScalerKernel::best); }
void BM_ScalerDrawPortable(benchmark::State& state) {
  scaler_frames(state, ScalerKernel::portable);
}

// The same with SDL's nearest-neighbour surface scaling.
void BM_SdlBlitScaled(benchmark::State& state) {
  const int screen_width = static_cast<int>(state.range(0));
  const int screen_height = static_cast<int>(state.range(1));
  const PictureView view = picture_view(screen_width, screen_height, picture_width, picture_height);
  std::vector<std::uint32_t> picture = test_picture();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      picture.data(), picture_width, picture_height, 32, picture_width * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceWithFormat(0, screen_width, screen_height, 32, SDL_PIXELFORMAT_RGB888);
  if (!source || !screen) return state.SkipWithError("no SDL surfaces");
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect target{view.x, view.y, view.width, view.height};
  for (auto _ : state) {
    SDL_BlitScaled(source, nullptr, screen, &target);
    benchmark::ClobberMemory();
  }
  screen_counters(state, view);
  SDL_FreeSurface(screen);
  SDL_FreeSurface(source);
}

void screen_sizes(benchmark::internal::Benchmark* bench) {
  bench->Args({800, 600})
      ->Args({640, 480})
      ->Args({1600, 1200})
      ->Args({1920, 1080})
      ->Args({2560, 1440})
      ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ScalerDraw)->Apply(screen_sizes);
BENCHMARK(BM_ScalerDrawPortable)->Apply(screen_sizes);
BENCHMARK(BM_SdlBlitScaled)->Apply(screen_sizes);

// One SDL backend for the whole run: starting SDL's video again after SDL_Quit in the same
// process is not reliable on X11. Null without a display.
SdlBackend* sdl_backend() {
  static SdlBackend* backend = []() -> SdlBackend* {
    if (!std::getenv("DISPLAY")) return nullptr;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static SdlBackend made;
    if (!made.usable()) return nullptr;
    made.window_show(true);
    return &made;
  }();
  return backend;
}

// 600 paced presents; the counters give the spread of the intervals between the moments
// present returned: their standard deviation and their largest distance from 1/60 s, in
// milliseconds, and the mean interval. The CPU time is the whole process's per present
// (renderer threads too), so it holds up on a busy machine better than the intervals.
void BM_SdlPacedPresentSpread(benchmark::State& state) {
  SdlBackend* backend = sdl_backend();
  if (!backend) return state.SkipWithError("no X display or no SDL video");
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint32_t> picture(800 * 600);
  std::vector<double> intervals;
  backend->present(picture.data(), 800, 600);  // the schedule starts here
  Clock::time_point last = Clock::now();
  for (auto _ : state) {
    picture[intervals.size() % picture.size()] = 0xFFFFFF;
    backend->present(picture.data(), 800, 600);
    const Clock::time_point now = Clock::now();
    intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  double sum = 0, squares = 0, worst = 0;
  for (double interval : intervals) sum += interval;
  const double mean = sum / static_cast<double>(intervals.size());
  for (double interval : intervals) {
    squares += (interval - mean) * (interval - mean);
    worst = std::max(worst, std::abs(interval - 1000.0 / 60));
  }
  state.counters["mean_ms"] = mean;
  state.counters["sd_ms"] = std::sqrt(squares / static_cast<double>(intervals.size()));
  state.counters["max_dev_ms"] = worst;
}
BENCHMARK(BM_SdlPacedPresentSpread)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
