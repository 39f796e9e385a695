// zuvo-soak: the game on the headless backend under seeded random input for many frames,
// through menus and play, in a fresh working directory linked to the game's data. After
// every frame the record files must be 0 or 7 bytes and hold a whole record; memory is
// reported after warm-up and at the end. Escape ends the game after the last frame; "Good
// Bye!" clicked on the way starts the game again. Exit code 0 when every check held.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel.h"
#include "core/runtime_private.h"
#include "tools/soak/checks.h"
#include "tools/soak/random_input.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path data;
  int frames = 200000;
  std::uint32_t seed = 1;
  // Bytes the allocator holds may grow this much past warm-up; below 0: not checked. (The
  // resident size is only reported: a start again after "Good Bye!" leaves the allocator's
  // free memory behind in it.)
  double max_growth_mb = -1;
  int every = 0;  // above 0: memory printed every this many frames
};

constexpr int key_escape = 1;
constexpr int end_grace_frames = 600;  // Escape must end the game within these

struct Soak {
  Options options;
  HeadlessBackend backend;
  RandomInput input{1};
  RecordCheck records;
  MemorySample warm{};
  MemorySample end{};
  double peak_rss_mb = 0;
  double peak_allocated_mb = 0;
  int starts = 0;
  int screen_frames[5] = {};  // by Screen: start-up, menu, credits, records, play
};

Soak soak;

[[noreturn]] void fail(const std::string& why, int frame) {
  std::fprintf(stderr, "zuvo-soak: frame %d: %s\n", frame, why.c_str());
  std::fflush(nullptr);
  _exit(1);
}

// Memory after warm-up (a tenth of the frames), the resident size at most since, and
// memory at the last frame.
void memory_sample(int frame) {
  const int frames = soak.options.frames;
  const int warm = frames / 10;
  const bool printed = soak.options.every > 0 && frame % soak.options.every == 0;
  if (!printed && (frame < warm || (frame % 1000 != 0 && frame != warm && frame + 1 != frames)))
    return;
  const MemorySample sample = memory_now();
  if (printed) std::printf("frame %d: %s\n", frame, memory_text(sample).c_str());
  if (frame == warm) soak.warm = sample;
  if (frame >= warm) {
    soak.peak_rss_mb = std::max(soak.peak_rss_mb, sample.resident_mb);
    soak.peak_allocated_mb = std::max(soak.peak_allocated_mb, sample.allocated_mb);
  }
  if (frame + 1 == frames) soak.end = sample;
}

void frame_seen(const std::uint32_t*, int, int, int frame) {
  std::string problem;
  if (!soak.records.holds(problem)) fail(problem, frame);
  memory_sample(frame);
  ++soak.screen_frames[static_cast<int>(game.screen)];
  const int frames = soak.options.frames;
  if (frame + 1 < frames) {
    soak.input.frame_events(soak.backend, frame);
  } else if (frame + 1 == frames) {
    soak.backend.script_add(frame + 1, Event{EventKind::key_down, key_escape, 0, 0});
  } else if (frame > frames + end_grace_frames) {
    fail("Escape did not end the game", frame);
  }
}

bool options_read(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--data")
      options.data = value;
    else if (name == "--frames")
      options.frames = std::atoi(value);
    else if (name == "--seed")
      options.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    else if (name == "--max-growth-mb")
      options.max_growth_mb = std::atof(value);
    else if (name == "--every")
      options.every = std::atoi(value);
    else
      return false;
  }
  return argc % 2 == 1 && !options.data.empty() && options.frames >= 10;
}

// A fresh working directory with links to the 25 pictures and 3 sounds.
bool work_directory_make(const fs::path& data, fs::path& work) {
  std::string pattern = (fs::temp_directory_path() / "zuvo-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  work = pattern;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(data, error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".bmp" || ext == ".wav")
      fs::create_symlink(fs::absolute(entry.path()), work / entry.path().filename());
  }
  return !error && chdir(work.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!options_read(argc, argv, soak.options)) {
    std::fputs(
        "usage: zuvo-soak --data DIR [--frames N] [--seed S] [--max-growth-mb MB] [--every N]\n",
        stderr);
    return 2;
  }
  fs::path work;
  if (!work_directory_make(soak.options.data, work)) {
    std::fprintf(stderr, "zuvo-soak: cannot prepare a working directory from %s\n",
                 soak.options.data.c_str());
    return 2;
  }
  soak.input = RandomInput(soak.options.seed);
  soak.backend.frame_observer_set(frame_seen);
  backend_set(&soak.backend);
  while (soak.backend.frames_presented() < soak.options.frames) {
    ++soak.starts;
    if (game_main() != 0)
      fail("the game ended with a non-zero code", soak.backend.frames_presented());
    // The program ends here, and its end frees the heaps the game leaves; a start again in
    // the same process must not inherit them.
    HeapDestroy(runtime_string_heap());
    HeapDestroy(runtime_chain_heap());
  }
  backend_set(nullptr);
  std::printf("%d frames, seed %u, %d program starts, %d record files written\n",
              soak.backend.frames_presented(), soak.options.seed, soak.starts,
              soak.records.writes());
  const int* on = soak.screen_frames;
  std::printf("frames on screen: menu %d, credits %d, records %d, play %d\n", on[1], on[2], on[3],
              on[4]);
  std::printf("after warm-up: %s\n", memory_text(soak.warm).c_str());
  std::printf("at the end:    %s\n", memory_text(soak.end).c_str());
  std::printf("at most:       %.1f MB resident, %.2f MB allocated\n", soak.peak_rss_mb,
              soak.peak_allocated_mb);
  fs::remove_all(work);
  const double growth = soak.peak_allocated_mb - soak.warm.allocated_mb;
  if (soak.options.max_growth_mb >= 0 && growth > soak.options.max_growth_mb) {
    std::fprintf(stderr, "zuvo-soak: memory grew by %.1f MB after warm-up\n", growth);
    return 1;
  }
  return 0;
}
