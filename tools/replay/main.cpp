// zuvo-replay: runs the game on the headless backend with scripted input, writing a trace
// of the game state per frame, the texts drawn, checksums and PNG dumps of the frames.
// Exits with the game's exit code (0 also when --frames stops it first). With --watch RUN
// it plays a recorded run in place of the game's screens (its frames traced, summed and
// dumped alike); with --verify RUN it verifies one as zuvo --verify does, with its exit codes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/run_play.h"
#include "game/state.h"
#include "input/mouse.h"
#include "platform/png/png_write.h"
#include "tools/replay/autopilot.h"
#include "tools/replay/frame_sum.h"
#include "tools/replay/options.h"
#include "tools/replay/replay_backend.h"
#include "tools/replay/script.h"
#include "tools/replay/text_log.h"
#include "tools/replay/trace.h"

namespace {

struct Replay {
  ReplayOptions options;
  std::unique_ptr<ReplayBackend> backend;
  std::ofstream trace;
  std::ofstream texts;
  std::ofstream sums;
  std::chrono::steady_clock::time_point started;
};

// The generator seeds itself with thread id XOR tick count on first use; keeping the thread
// id at seed XOR the tick count of the coming frame makes that seed the one asked for.
void seed_hold(Replay& replay, int frames_presented) {
  const std::uint32_t tick = static_cast<std::uint32_t>(frames_presented * 1000LL / 60);
  replay.backend->thread_id_set(replay.options.seed ^ tick);
}

void timedemo_report(const Replay& replay, int frames) {
  if (!replay.options.timedemo) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - replay.started).count();
  std::fprintf(stderr, "%d frames in %.3f s: %.1f frames per second\n", frames, seconds,
               frames / seconds);
}

// Ends a replay cut short by --frames, with its outputs complete.
[[noreturn]] void replay_stop(Replay& replay, int frames) {
  replay.trace.close();
  replay.texts.close();
  replay.sums.close();
  timedemo_report(replay, frames);
  std::fflush(nullptr);
  _exit(0);
}

// Frames are numbered by the game's flips; `presented` counts what reached the backend.
void frame_seen(Replay& replay, const std::uint32_t* pixels, int width, int height, int presented) {
  const ReplayOptions& options = replay.options;
  const int frame = game.flips;
  if (replay.trace.is_open()) replay.trace << trace_line(frame) << '\n';
  if (replay.texts.is_open()) replay.texts << text_log_line(frame) << '\n';
  text_log_clear();
  if (replay.sums.is_open()) {
    char line[40];
    std::snprintf(line, sizeof line, "%d %016llx\n", frame,
                  static_cast<unsigned long long>(frame_sum(pixels, width, height)));
    replay.sums << line;
  }
  if (!options.png_dir.empty() && frame % options.png_every == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
    png_write((options.png_dir + name).c_str(), pixels, width, height);
  }
  if (options.autopilot) {
    const int pointer = autopilot_pointer_x();
    if (pointer >= 0)
      replay.backend->script_add(frame + 1,
                                 Event{EventKind::mouse_move, 0, pointer - mouse_x(), 0});
  }
  seed_hold(replay, presented + 1);
  if (options.frames >= 0 && frame + 1 >= options.frames) replay_stop(replay, frame + 1);
}

bool outputs_open(Replay& replay) {
  const ReplayOptions& options = replay.options;
  // In binary, so every system writes the same bytes (Windows would end lines with CR LF).
  if (!options.trace.empty()) replay.trace.open(options.trace, std::ios::binary);
  if (!options.texts.empty()) replay.texts.open(options.texts, std::ios::binary);
  if (!options.sums.empty()) replay.sums.open(options.sums, std::ios::binary);
  std::error_code no_png_dir;
  if (!options.png_dir.empty()) std::filesystem::create_directories(options.png_dir, no_png_dir);
  return (options.trace.empty() || replay.trace) && (options.texts.empty() || replay.texts) &&
         (options.sums.empty() || replay.sums) && !no_png_dir;
}

Replay replay;

void watch_fast(bool) {}

// --watch and --verify: the run file read before the move to the data directory.
int run_command(const ReplayOptions& options, std::string& report) {
  const std::string& name = options.verify.empty() ? options.watch : options.verify;
  RunBytes bytes;
  if (!run_file_load(name.c_str(), bytes)) {
    report = "cannot read " + name + "\n";
    return run_unreadable;
  }
  if (!options.data.empty() && chdir(options.data.c_str()) != 0) {
    report = "no data directory " + options.data + "\n";
    return run_unreadable;
  }
  return options.verify.empty() ? run_watch(bytes, watch_fast, report) : run_verify(bytes, report);
}

// The game, or a run file in its place.
int game_or_run(const ReplayOptions& options) {
  if (options.watch.empty() && options.verify.empty()) return game_main();
  std::string report;
  const int result = run_command(options, report);
  std::fputs(report.c_str(), result == run_unreadable ? stderr : stdout);
  return result;
}

void flip_limit_reached(int flips) { replay_stop(replay, flips); }

bool script_load(Replay& replay) {
  ScriptEvents events;
  PadScript pads;
  std::string error;
  std::ifstream in;
  if (!replay.options.script.empty()) {
    in.open(replay.options.script);
    if (!in) error = "cannot read " + replay.options.script;
    if (!in || !script_read(in, events, pads, error)) {
      std::cerr << "zuvo-replay: " << error << '\n';
      return false;
    }
  }
  replay.backend =
      std::make_unique<ReplayBackend>(std::move(events), replay.options.frames, flip_limit_reached);
  replay.backend->pads() = std::move(pads);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!options_parse(argc, argv, replay.options, error)) {
    std::cerr << "zuvo-replay: " << error << '\n' << options_usage();
    return 2;
  }
  if (!script_load(replay)) return 2;
  if (!outputs_open(replay)) {
    std::cerr
        << "zuvo-replay: cannot write the trace, the text log, the checksums or the frame folder\n";
    return 2;
  }
  const bool run_given = !replay.options.watch.empty() || !replay.options.verify.empty();
  if (!run_given && !replay.options.data.empty() && chdir(replay.options.data.c_str()) != 0) {
    std::cerr << "zuvo-replay: no data directory " << replay.options.data << '\n';
    return 2;
  }
  replay.backend->clock_set(0);
  seed_hold(replay, 0);
  replay.backend->frame_observer_set(
      [](const std::uint32_t* pixels, int width, int height, int presented) {
        frame_seen(replay, pixels, width, height, presented);
      });
  if (!replay.options.texts.empty()) text_log_start();
  trace_start();
  backend_set(replay.backend.get());
  replay.started = std::chrono::steady_clock::now();
  const int exit_code = game_or_run(replay.options);
  backend_set(nullptr);
  timedemo_report(replay, game.flips);
  return exit_code;
}
