// A 900 x 50 blended sprite at alpha 120 with about 30% key texels in runs, clipped to the
// 800 x 600 screen: the engine's blend_show beside SDL2's alpha-modulated keyed blit (with
// and without RLE) and a memcpy of the bytes that reach the screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "display/blend.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "engine.h"
#include "platform/headless/headless_backend.h"
#include "core/file.h"
#include "core/runtime_private.h"

namespace {
// The sprite spans x from -50 to 849 and y from 550 to 599, so clipping leaves 800 x 50 visible
// texels, the count that each benchmark reports as items.
constexpr int sprite_width = 900, sprite_height = 50, at_x = -50, at_y = 550, alpha = 120;

// 0x00BBGGRR; key runs of 8 to 40 texels make about 30% of the picture.
std::uint32_t lava_colour(int x, int y) {
  // For a fixed row, phase climbs through 0 to 99 as x grows, and phases below 30 give the key
  // magenta. Other texels keep red F0 and a green of 40 plus (3x + y) % 64, so x = 30, y = 0 gives
  // green 40 + 26.
  int phase = (x + 7 * y) % 100;
  return phase < 30 ? 0xFF00FFu : 0x000040F0u + 0x000100u * ((x * 3 + y) % 64);
}

void lava_bmp_write(const std::string& path) {
  // Each row of a BMP is padded to a multiple of 4 bytes, so 900 * 3 = 2700 needs no padding.
  int stride = (sprite_width * 3 + 3) & ~3;
  // The 54 header bytes are the 14-byte file header followed by the 40-byte info header. Zero fill
  // leaves compression and the colour fields at zero.
  std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(stride) * sprite_height, 0);
  auto put32 = [&](int at, std::uint32_t value) { std::memcpy(&file[at], &value, 4); };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54), put32(14, 40), put32(18, sprite_width), put32(22, sprite_height);
  // One plane, 24 bits per pixel.
  file[26] = 1, file[28] = 24;
  for (int y = 0; y < sprite_height; ++y)
    for (int x = 0; x < sprite_width; ++x) {
      // A positive height stores rows bottom-up, so file row y holds picture row 49 - y.
      std::uint32_t c = lava_colour(x, sprite_height - 1 - y);
      std::uint8_t* at = &file[54 + y * stride + 3 * x];
      // BMP texels are blue, green, red, and the colour is 0x00BBGGRR, so blue is the top byte.
      at[0] = static_cast<std::uint8_t>(c >> 16), at[1] = static_cast<std::uint8_t>(c >> 8),
      at[2] = static_cast<std::uint8_t>(c);
    }
  // The temporary stream closes at the end of this statement, so the file is complete before
  // sprite_load reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The engine started on the headless backend with the lava as blended sprite 0.
struct Engine {
  Engine() {
    backend_set(&backend);
    runtime_start();
    files_init();
    engine_display_start();
    blend_init();
    screen_open(800, 600, 32, "Zuvo");
    sprite_set_key_colour(-1, rgb(255, 0, 255));
    std::string path = (std::filesystem::temp_directory_path() / "zuvo_blend_bench.bmp").string();
    lava_bmp_write(path);
    sprite_load(12, path.c_str(), sprite_flag_texture);
    // The file is gone once loading returns, so blend sprite 0 works only from what sprite 12
    // loaded.
    std::filesystem::remove(path);
    blend_create(0, 12);
  }
  HeadlessBackend backend;
};

Engine& engine() {
  // This is built once, on first use, and shared by every run of BM_BlendShow. That keeps the
  // setup out of the timing.
  static Engine started;
  return started;
}

// SDL surfaces of the same pixels in the screen's format (X8R8G8B8).
struct SdlWork {
  explicit SdlWork(bool rle) {
    screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
    sprite =
        SDL_CreateRGBSurfaceWithFormat(0, sprite_width, sprite_height, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < sprite_height; ++y)
      for (int x = 0; x < sprite_width; ++x) {
        // SDL surfaces are top-down, so rows are taken unflipped.
        std::uint32_t c = lava_colour(x, y);
        std::uint32_t pixel =
            SDL_MapRGB(sprite->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        std::memcpy(static_cast<std::uint8_t*>(sprite->pixels) + y * sprite->pitch + 4 * x, &pixel,
                    4);
      }
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 20, 30, 60));
    // Magenta here matches the 0xFF00FF texels from lava_colour.
    SDL_SetColorKey(sprite, SDL_TRUE, SDL_MapRGB(sprite->format, 255, 0, 255));
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(sprite, alpha);
    SDL_SetSurfaceRLE(sprite, rle ? 1 : 0);
  }
  ~SdlWork() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
  }
  SDL_Surface* screen;
  SDL_Surface* sprite;
};

void BM_BlendShow(benchmark::State& state) {
  engine();
  for (auto _ : state) {
    blend_begin();
    blend_show(0, at_x, at_y, alpha);
    blend_end();
  }
  state.SetItemsProcessed(state.iterations() * 800 * sprite_height);
}
BENCHMARK(BM_BlendShow);

void sdl_blit(benchmark::State& state, bool rle) {
  SdlWork work(rle);
  for (auto _ : state) {
    // SDL_BlitSurface overwrites the rectangle with the clipped one, so it is rebuilt on every
    // pass.
    SDL_Rect at{at_x, at_y, sprite_width, sprite_height};
    SDL_BlitSurface(work.sprite, nullptr, work.screen, &at);
  }
  state.SetItemsProcessed(state.iterations() * 800 * sprite_height);
}
void BM_SdlAlphaKeyedBlit(benchmark::State& state) { sdl_blit(state, false); }
void BM_SdlAlphaKeyedBlitRle(benchmark::State& state) { sdl_blit(state, true); }
BENCHMARK(BM_SdlAlphaKeyedBlit);
BENCHMARK(BM_SdlAlphaKeyedBlitRle);

void BM_MemcpyVisibleBytes(benchmark::State& state) {
  // 800 * 50 texels at 4 bytes each makes 160000 bytes.
  std::vector<std::uint8_t> from(800 * sprite_height * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // These two calls keep the compiler from dropping the copy, since its result is never read.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyVisibleBytes);
}  // namespace

BENCHMARK_MAIN();
