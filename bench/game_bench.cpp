// One play frame of the game on the headless backend without pacing (clear, three backdrops,
// lower and upper lava, six floors, the figure, the HUD texts, 72 trail lines and the dot,
// with the input polls, the landing test and the flip), beside the same picture composed
// with SDL2's software calls (keyed blits, with and without RLE, alpha-modulated lava,
// the software renderer's lines). Needs the generated data (build's data directory).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "display/drawing.h"
#include "display/screen.h"
#include "display/sprite_private.h"
#include "game/game.h"
#include "game/play.h"
#include "game/state.h"
#include "platform/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;

constexpr float backdrop_offset = 150.25f;
constexpr int lava_a = -40;
// A trail stretched out behind a pointer moving left, as in play.
constexpr int pointer_x = 520, pointer_y = 300;

// The game started on the headless backend in a scratch directory holding the data, in a
// run with the figure in mid-air.
struct Game {
  Game() {
    const fs::path dir = fs::temp_directory_path() / "zuvo_game_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::path(ZUVO_BINARY_DIR) / "data")) {
      fs::create_symlink(entry.path(), dir / entry.path().filename());
    }
    fs::current_path(dir);
    backend.script_add(0, Event{EventKind::mouse_move, 0, pointer_x, pointer_y});
    backend_set(&backend);
    game_startup();
    run_start();
    play_frame();
  }
  // Puts the run back where every frame draws all of its parts.
  void hold() {
    game.player.y = 300;
    game.player.vy = -3;
    game.backdrop_offset = backdrop_offset;
    game.lava_offset_a = lava_a;
    game.lava_offset_b = -lava_a;
    for (int k = 0; k < 9; ++k)
      game.trail.points[k] = TrailPoint{pointer_x - 200.0f + 20 * k, pointer_y - 60.0f + 5 * k};
    for (int i = 0; i < 6; ++i) game.floors[i] = Floor{60 + 110 * i, 50 + 100 * i};
  }
  HeadlessBackend backend;
};

Game& started() {
  static Game game_on_headless;
  return game_on_headless;
}

void BM_PlayFrame(benchmark::State& state) {
  Game& g = started();
  for (auto _ : state) {
    g.hold();
    play_frame();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with no backend to hand the finished picture to: the composition alone.
void BM_PlayFrameComposed(benchmark::State& state) {
  Game& g = started();
  backend_set(nullptr);
  for (auto _ : state) {
    g.hold();
    play_frame();
  }
  backend_set(&g.backend);
}
BENCHMARK(BM_PlayFrameComposed)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An engine sprite's pixels as an SDL surface of the same format (X8R8G8B8).
SDL_Surface* surface_of(int number) {
  Sprite* sprite = sprite_get(number);
  if (!sprite) return nullptr;
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, sprite->width, sprite->height, 32, SDL_PIXELFORMAT_RGB888);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  sprite->surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  for (int y = 0; y < sprite->height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch,
                static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, sprite->width * 4u);
  }
  sprite->surface->Unlock(nullptr);
  SDL_SetColorKey(out, SDL_TRUE, SDL_MapRGB(out->format, 255, 0, 255));
  return out;
}

// The HUD lines as the engine draws them, cut out on a white ground and keyed on white:
// what a glyph-cache text path blits per frame.
std::vector<SDL_Surface*> hud_texts() {
  std::vector<SDL_Surface*> lines;
  const char* texts[4] = {"Score: 1234", "Floor: 321", "Next Round: 42", "Round: 3"};
  for (const char* text : texts) {
    draw_begin(screen_canvas());
    const int w = text_width(text), h = text_height(text);
    draw_end();
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(line, nullptr, SDL_MapRGB(line->format, 255, 255, 255));
    for (int x = 0; x < w; x += 3) {  // glyph-like strokes in the HUD colour
      SDL_Rect stroke{x, 2, 1, h - 5};
      SDL_FillRect(line, &stroke, SDL_MapRGB(line->format, 100, 100, 255));
    }
    SDL_SetColorKey(line, SDL_TRUE, SDL_MapRGB(line->format, 255, 255, 255));
    lines.push_back(line);
  }
  return lines;
}

struct SdlFrame {
  explicit SdlFrame(bool rle) {
    started();
    screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(screen);
    for (int number : {15, 2, 24, 12, 14}) sprites[number] = surface_of(number);
    texts = hud_texts();
    for (SDL_Surface* s : sprites)
      if (s) SDL_SetSurfaceRLE(s, rle ? 1 : 0);
    for (SDL_Surface* s : texts) SDL_SetSurfaceRLE(s, rle ? 1 : 0);
    for (int number : {12, 14}) SDL_SetSurfaceBlendMode(sprites[number], SDL_BLENDMODE_BLEND);
  }
  ~SdlFrame() {
    SDL_DestroyRenderer(renderer);
    for (SDL_Surface* s : sprites) SDL_FreeSurface(s);
    for (SDL_Surface* s : texts) SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
  }
  void blit(int number, int x, int y) {
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(sprites[number], nullptr, screen, &at);
  }
  void lava(int y_a, int alpha_a, int y_b, int alpha_b) {
    SDL_SetSurfaceAlphaMod(sprites[12], static_cast<Uint8>(alpha_a));
    blit(12, lava_a, y_a);
    SDL_SetSurfaceAlphaMod(sprites[14], static_cast<Uint8>(alpha_b));
    blit(14, -lava_a - 99, y_b);
  }
  void compose() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    for (int y : {-1200, -600, 0}) blit(15, 0, static_cast<int>(backdrop_offset) + y);
    lava(550, 255, 560, 120);
    for (int i = 0; i < 6; ++i) blit(2, 60 + 110 * i, 50 + 100 * i);
    for (int i = 0; i < 4; ++i) {
      SDL_Rect at{10, 5 + 20 * i, 0, 0};
      SDL_BlitSurface(texts[static_cast<std::size_t>(i)], nullptr, screen, &at);
    }
    trail();
    blit(24, static_cast<int>(game.trail.points[0].x) - 30, 300);
    lava(570, 100, 580, 100);
  }
  void trail() {
    static constexpr int offsets[9][2] = {{2, 2},   {-2, -2}, {-2, 2}, {2, -2}, {1, 1},
                                          {-1, -1}, {-1, 1},  {1, -1}, {0, 0}};
    SDL_SetRenderDrawColor(renderer, 0, 100, 200, 255);
    int ax = pointer_x, ay = pointer_y;
    for (int k = 8; k >= 1; --k) {
      const int bx = pointer_x - 200 + 20 * k, by = pointer_y - 60 + 5 * k;
      for (const auto& d : offsets)
        SDL_RenderDrawLine(renderer, ax + d[0], ay + d[1], bx + d[0], by + d[1]);
      ax = bx, ay = by;
    }
    SDL_SetRenderDrawColor(renderer, 0, 100, 175, 255);
    SDL_Rect dot{pointer_x - 5, pointer_y - 5, 10, 10};
    SDL_RenderFillRect(renderer, &dot);
    SDL_RenderFlush(renderer);
  }
  SDL_Surface* screen;
  SDL_Renderer* renderer;
  SDL_Surface* sprites[25] = {};
  std::vector<SDL_Surface*> texts;
};

void sdl_frame(benchmark::State& state, bool rle) {
  SdlFrame frame(rle);
  for (auto _ : state) frame.compose();
}
void BM_SdlSoftwareFrame(benchmark::State& state) { sdl_frame(state, false); }
void BM_SdlSoftwareFrameRle(benchmark::State& state) { sdl_frame(state, true); }
BENCHMARK(BM_SdlSoftwareFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SdlSoftwareFrameRle)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
