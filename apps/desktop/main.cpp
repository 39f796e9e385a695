// The zuvo executable: finds the game's data (the working directory, the build's data
// beside the executable, or the installed data played from the player's own directory),
// then plays the game there on the SDL2 backend; or, with --watch FILE or --verify FILE,
// plays a recorded run again (in the window, or headless as fast as it goes).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/game.h"
#include "apps/desktop/data_place.h"
#include "game/run_play.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// The player's settings, beside the records in the directory played in.
constexpr const char* settings_file = "settings";

// Moves into the directory to play in; false with the player told why.
bool data_enter() {
  std::error_code unknown;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknown);
  const DataPlace place = data_place_find(std::filesystem::current_path(unknown), executable);
  if (place.found.empty()) {
    std::fputs(data_place_missing(place).c_str(), stderr);
    return false;
  }
  const std::filesystem::path play =
      place.installed
          ? data_place_player(place.found, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
          : place.found;
  if (play.empty() || chdir(play.c_str()) != 0) {
    std::fputs(
        "zuvo: no directory of the player's own to keep the records in "
        "(HOME or XDG_DATA_HOME)\n",
        stderr);
    return false;
  }
  return true;
}

SdlBackend* watch_backend;

void watch_fast(bool held) { watch_backend->pacing_set(!held); }

// --watch and --verify: the report on stdout (refusals on stderr), the exit code.
int run_command(const char* command, const char* name) {
  RunBytes bytes;  // read before the data directory is entered: the name is where zuvo started
  if (!run_file_load(name, bytes)) {
    std::fprintf(stderr, "zuvo: cannot read %s\n", name);
    return run_unreadable;
  }
  if (!data_enter()) return run_unreadable;
  std::string report;
  int result;
  if (std::strcmp(command, "--verify") == 0) {
    HeadlessBackend backend;
    backend_set(&backend);
    result = run_verify(bytes, report);
  } else {
    SdlBackend backend;
    if (!backend.usable()) {
      std::fputs("zuvo: no display to show the run on\n", stderr);
      return run_unreadable;
    }
    watch_backend = &backend;
    backend_set(&backend);
    result = run_watch(bytes, watch_fast, report);
  }
  backend_set(nullptr);
  if (result == run_unreadable)
    std::fprintf(stderr, "zuvo: %s: %s", name, report.c_str());
  else
    std::fputs(report.c_str(), stdout);
  return result;
}

int game_play() {
  if (!data_enter()) return 1;
  SdlBackend backend;
  if (!backend.usable()) {
    std::fputs("zuvo: no display to show the game on\n", stderr);
    return 1;
  }
  backend.settings_use(settings_file);
  backend_set(&backend);
  const int exit_code = game_main();
  backend_set(nullptr);
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 &&
      (std::strcmp(argv[1], "--watch") == 0 || std::strcmp(argv[1], "--verify") == 0)) {
    return run_command(argv[1], argv[2]);
  }
  if (argc != 1) {
    std::fputs("usage: zuvo [--watch FILE | --verify FILE]\n", stderr);
    return 2;
  }
  return game_play();
}
