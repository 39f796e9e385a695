// Sprite work on the headless backend beside SDL2's own software paths and a memcpy of the
// same bytes: keyed blits of 800 x 600, 100 x 20 and 60 x 110 pictures with about 30% key
// pixels in runs, the collision test of a 60 x 110 figure against a 100 x 20 floor, and the
// decoding of an 800 x 600 24-bit BMP into 32-bit pixels. The goal ratios are printed at the
// end of the run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/bmp_decode.h"
#include "display/screen.h"
#include "display/sprite_private.h"
#include "engine.h"
#include "platform/headless/headless_backend.h"
#include "core/file.h"
#include "core/runtime_private.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Magenta has equal red and blue bytes, so it reads the same whether the layout is 0x00BBGGRR or
// 0x00RRGGBB.
constexpr std::uint32_t magenta = 0xFF00FF;  // 0x00BBGGRR

struct Picture {
  int width, height;
  std::vector<std::uint32_t> colours;  // 0x00BBGGRR, top row first
};

// Alternating runs of 1 to 40 pixels, about 30% of them key-coloured.
Picture keyed_picture(int width, int height) {
  Picture picture{width, height, {}};
  // The seed depends only on the size, so a picture of a given size is the same in every run and
  // in every place it is built.
  std::mt19937 random(width * 7919 + height);
  std::uniform_int_distribution<int> run_length(1, 40), percent(0, 99);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      const bool key = percent(random) < 30;
      // A run stops at the end of the row, so runs never wrap to the next row and every row ends
      // up exactly `width` pixels long.
      for (int n = run_length(random); n > 0 && x < width; --n, ++x)
        picture.colours.push_back(key ? magenta : 0x102030u + std::uint32_t(x * 3 + y) % 200);
    }
  return picture;
}

// A figure opaque down to its feet row `feet`, transparent below.
Picture figure_picture(int width, int height, int feet) {
  // For the 60 x 110 figure with feet 90, rows 0 to 89 are opaque and rows 90 to 109, 20 rows, are
  // key-coloured.
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.colours.push_back(y < feet ? 0x3050F0u : magenta);
  return picture;
}

Bytes bmp_24(const Picture& picture) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 1 gives 3 bytes, rounded up to 4;
  // widths of 60, 100 and 800 give 180, 300 and 2400, which need no padding.
  const int stride = (picture.width * 3 + 3) & ~3;
  Bytes file(54 + std::size_t(stride) * picture.height, 0);
  auto put32 = [&](int at, std::uint32_t value) { std::memcpy(&file[at], &value, 4); };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  // The 54-byte header is the 14-byte file header and the 40-byte info header; a positive height
  // marks the rows as stored bottom-up.
  put32(10, 54), put32(14, 40), put32(18, picture.width), put32(22, picture.height);
  file[26] = 1, file[28] = 24;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // File row y holds picture row height - 1 - y, so the picture's top row ends up last in the
      // file.
      const std::uint32_t c =
          picture.colours[std::size_t(picture.height - 1 - y) * picture.width + x];
      std::uint8_t* at = &file[54 + std::size_t(y) * stride + 3 * x];
      // The colour is 0x00BBGGRR, so c >> 16 is blue, and the bytes go out blue, green, red, as
      // 24-bit BMP stores them.
      at[0] = std::uint8_t(c >> 16), at[1] = std::uint8_t(c >> 8), at[2] = std::uint8_t(c);
    }
  return file;
}

std::string temp_file(const char* name, const Bytes& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

struct KeyedCase {
  const char* name;
  int width, height, x, y;
};
constexpr KeyedCase keyed_cases[] = {
    {"800x600", 800, 600, 0, 0}, {"100x20", 100, 20, 350, 290}, {"60x110", 60, 110, 370, 245}};
constexpr int figure = 10, floor_sprite = 11;
// The floor covers x 100 to 199; the figure at x 120 covers 120 to 179, so all 60 of its columns
// lie over the floor.
constexpr int floor_x = 100, floor_y = 300, figure_x = 120, figure_feet = 90;

// The engine on the headless backend with the keyed pictures as sprites 0, 1, 2 and the
// figure and the floor as sprites 10 and 11.
struct Engine {
  Engine() {
    backend_set(&backend);
    runtime_start();
    files_init();
    image_decoders_init();
    engine_display_start();
    screen_open(800, 600, 32, "Zuvo");
    sprite_set_key_colour(-1, rgb(255, 0, 255));
    // Sprite numbers 0 to 2 equal the indices into keyed_cases, so keyed_zuvo and keyed_sdl use
    // one number for both the case and the sprite.
    for (int i = 0; i < 3; ++i) load(i, keyed_picture(keyed_cases[i].width, keyed_cases[i].height));
    load(figure, figure_picture(60, 110, figure_feet));
    load(floor_sprite, keyed_picture(100, 20));
    // The backdrop is kept in memory for the decode benchmarks and on disk for the load
    // benchmarks; the destructor removes the file.
    backdrop = bmp_24(keyed_picture(800, 600));
    backdrop_path = temp_file("zuvo_sprite_bench_backdrop.bmp", backdrop);
  }
  ~Engine() { std::filesystem::remove(backdrop_path); }
  void load(int number, const Picture& picture) {
    const std::string path = temp_file("zuvo_sprite_bench.bmp", bmp_24(picture));
    // A failed load is only printed, so the benchmarks that use that sprite still run.
    if (!sprite_load(number, path.c_str(), 0))
      std::fprintf(stderr, "sprite %d did not load\n", number);
    std::filesystem::remove(path);
  }
  HeadlessBackend backend;
  Bytes backdrop;
  std::string backdrop_path;
};

Engine& engine() {
  // The engine is built on the first call, by whichever benchmark runs first, and only once per
  // process, so its setup never falls inside a timed loop.
  static Engine started;
  return started;
}

// SDL surfaces in the screen's format (X8R8G8B8) holding the same pixels as the sprite.
struct SdlKeyed {
  SdlKeyed(int number, bool rle) {
    const Sprite* sprite = sprite_get(number);
    screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
    picture = SDL_CreateRGBSurfaceWithFormat(0, sprite->width, sprite->height, 32,
                                             SDL_PIXELFORMAT_RGB888);
    DDSURFACEDESC2 desc{};
    desc.dwSize = surface_desc_size;
    sprite->surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    // Rows are copied one at a time because the locked surface and the SDL surface may have
    // different pitches; each row moves only 4 x width bytes.
    for (int y = 0; y < sprite->height; ++y)
      std::memcpy(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch,
                  static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, 4 * sprite->width);
    sprite->surface->Unlock(nullptr);
    SDL_SetColorKey(picture, SDL_TRUE, SDL_MapRGB(picture->format, 255, 0, 255));
    // The same pixels are blitted either with or without SDL's RLE acceleration, and each gives
    // its own benchmark.
    SDL_SetSurfaceRLE(picture, rle ? 1 : 0);
  }
  ~SdlKeyed() {
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
  }
  SDL_Surface* screen;
  SDL_Surface* picture;
};

void keyed_zuvo(benchmark::State& state, int number) {
  const KeyedCase& c = keyed_cases[number];
  engine();
  // Calling engine() first makes sure the sprites exist before the loop starts timing.
  for (auto _ : state) sprite_show_keyed(number, c.x, c.y);
}

void keyed_sdl(benchmark::State& state, int number, bool rle) {
  const KeyedCase& c = keyed_cases[number];
  engine();
  SdlKeyed work(number, rle);
  for (auto _ : state) {
    // The rectangle is rebuilt on every iteration because SDL_BlitSurface writes the clipped
    // rectangle back into it.
    SDL_Rect at{c.x, c.y, c.width, c.height};
    SDL_BlitSurface(work.picture, nullptr, work.screen, &at);
  }
}

void copy_bytes(benchmark::State& state, std::size_t bytes) {
  Bytes from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    // DoNotOptimize and ClobberMemory keep the compiler from dropping a copy whose result is never
    // read.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void fill_zuvo(benchmark::State& state) {
  engine();
  for (auto _ : state) screen_clear(rgb(20, 30, 60));
}

void fill_sdl(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) SDL_FillRect(screen, nullptr, 0x3C1E14);
  SDL_FreeSurface(screen);
}

// The figure's transparent feet over the floor: every one of the 60 x 20 pairs is compared.
void touch_miss(benchmark::State& state) {
  engine();
  // The figure's top is 300 - 90 = 210, so its transparent rows 90 to 109 cover screen rows 300 to
  // 319, the floor's 20 rows exactly.
  const int figure_y = floor_y - figure_feet;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        sprites_touch(figure, figure_x, figure_y, floor_sprite, floor_x, floor_y));
}

// One row lower: the first pair of the last opaque row already touches.
void touch_hit(benchmark::State& state) {
  engine();
  // At 211, row 89, the figure's last opaque row, lands on screen row 300, the floor's top row.
  const int figure_y = floor_y - figure_feet + 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        sprites_touch(figure, figure_x, figure_y, floor_sprite, floor_x, floor_y));
}

void decode_zuvo(benchmark::State& state) {
  const Bytes& file = engine().backdrop;
  Bytes pixels(800 * 600 * 4);
  // The row stride is 800 x 4 = 3200 bytes, with no padding between rows.
  const BmpTarget target{pixels.data(), 800, 600, 800 * 4, 32, 7};
  for (auto _ : state) {
    if (!bmp_decode(file, target)) state.SkipWithError("decode refused");
    benchmark::ClobberMemory();
  }
}

void load_zuvo(benchmark::State& state) {
  const std::string& path = engine().backdrop_path;
  for (auto _ : state)
    if (!sprite_load(20, path.c_str(), 0)) state.SkipWithError("load failed");
}

void decode_sdl(benchmark::State& state) {
  const Bytes& file = engine().backdrop;
  for (auto _ : state) {
    // Passing 1 makes SDL close the memory stream; converting to RGB888 gives SDL's time the same
    // 32-bit result that bmp_decode produces.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(converted);
  }
}

void load_sdl(benchmark::State& state) {
  const std::string& path = engine().backdrop_path;
  for (auto _ : state) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(converted);
  }
}

void register_all() {
  for (int i = 0; i < 3; ++i) {
    const KeyedCase& c = keyed_cases[i];
    // The names take the form group/size/implementation, and RatioReporter looks times up by
    // exactly these names.
    const std::string base = std::string("keyed/") + c.name + "/";
    benchmark::RegisterBenchmark((base + "zuvo").c_str(), keyed_zuvo, i);
    benchmark::RegisterBenchmark((base + "sdl").c_str(), keyed_sdl, i, false);
    benchmark::RegisterBenchmark((base + "sdl_rle").c_str(), keyed_sdl, i, true);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), copy_bytes,
                                 std::size_t(c.width) * c.height * 4);
  }
  benchmark::RegisterBenchmark("fill/800x600/zuvo", fill_zuvo);
  benchmark::RegisterBenchmark("fill/800x600/sdl", fill_sdl);
  benchmark::RegisterBenchmark("touch/60x110_on_100x20/zuvo_miss", touch_miss);
  benchmark::RegisterBenchmark("touch/60x110_on_100x20/zuvo_hit", touch_hit);
  benchmark::RegisterBenchmark("touch/60x110_on_100x20/memcpy", copy_bytes,
                               std::size_t(60) * 20 * 4 * 2);
  benchmark::RegisterBenchmark("decode/800x600x24/zuvo", decode_zuvo);
  benchmark::RegisterBenchmark("decode/800x600x24/sdl", decode_sdl);
  benchmark::RegisterBenchmark("decode/800x600x24/memcpy", copy_bytes, std::size_t(800) * 600 * 4);
  benchmark::RegisterBenchmark("load_file/800x600x24/zuvo", load_zuvo);
  benchmark::RegisterBenchmark("load_file/800x600x24/sdl", load_sdl);
}

// The console output, then the goal ratios from the same run, in CPU time (the machine is
// shared) and from medians when repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median) name = run.run_name.str();
      // Repetitions share one name, so the first time is kept; a median aggregate, stored under
      // its run name without the suffix, then replaces it.
      if (median || !times_.count(name)) times_[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("keyed 800x600: zuvo / SDL RLE (goal <= 1)", "keyed/800x600/zuvo",
          "keyed/800x600/sdl_rle");
    ratio("keyed 800x600: zuvo / memcpy (goal <= 1.5)", "keyed/800x600/zuvo",
          "keyed/800x600/memcpy");
    ratio("keyed 800x600: SDL / zuvo", "keyed/800x600/sdl", "keyed/800x600/zuvo");
    ratio("keyed 100x20: zuvo / SDL RLE", "keyed/100x20/zuvo", "keyed/100x20/sdl_rle");
    ratio("keyed 60x110: zuvo / SDL RLE", "keyed/60x110/zuvo", "keyed/60x110/sdl_rle");
    ratio("decode 800x600: SDL load+convert / zuvo (goal >= 2)", "decode/800x600x24/sdl",
          "decode/800x600x24/zuvo");
    ratio("load file 800x600: SDL / zuvo sprite_load", "load_file/800x600x24/sdl",
          "load_file/800x600x24/zuvo");
  }

 private:
  // A ratio is printed only when both benchmarks ran and the bottom time is above zero; for
  // example, 1.2 over 0.8 prints 1.50.
  void ratio(const char* what, const std::string& top, const std::string& bottom) {
    if (times_.count(top) && times_.count(bottom) && times_[bottom] > 0)
      std::printf("%-55s %6.2f\n", what, times_[top] / times_[bottom]);
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Benchmarks are registered after Initialize has parsed the flags, and they run with the ratio
  // reporter in place of the default console reporter.
  register_all();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
