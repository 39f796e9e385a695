// The zuvo executable: finds the game's data (the working directory, the build's data
// beside the executable, or the installed data played from the player's own directory),
// then plays the game there on the SDL2 backend (sending each run that sets a record to the
// board configured, if any); or, with --watch FILE or --verify FILE, plays a recorded run
// again (in the window, or headless as fast as it goes); or, with --submit FILE, sends a run
// to a board.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/game.h"
#include "apps/desktop/board_client.h"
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

// --submit: the answer on stdout, what keeps the run from the board on stderr.
int run_submit(const char* file, const std::string& board, const std::string& name) {
  const BoardSent sent = board_submit_file(file, board, name);
  if (sent.exit_code == run_unreadable)
    std::fprintf(stderr, "zuvo: %s", sent.text.c_str());
  else
    std::fputs(sent.text.c_str(), stdout);
  return sent.exit_code;
}

int game_play(const std::string& board) {
  if (!data_enter()) return 1;
  if (!board.empty()) board_send_records("/proc/self/exe", board);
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

struct Options {
  const char* command = nullptr;  // --watch, --verify or --submit
  const char* file = nullptr;
  const char* board = nullptr;
  const char* name = "";
};

bool options_read(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* option = argv[i];
    const char* value = argv[i + 1];
    if (std::strcmp(option, "--board") == 0) {
      options.board = value;
    } else if (std::strcmp(option, "--name") == 0) {
      options.name = value;
    } else if (!options.command &&
               (std::strcmp(option, "--watch") == 0 || std::strcmp(option, "--verify") == 0 ||
                std::strcmp(option, "--submit") == 0)) {
      options.command = option;
      options.file = value;
    } else {
      return false;
    }
  }
  const bool submit = options.command && std::strcmp(options.command, "--submit") == 0;
  const bool board_taken = !options.command || submit;
  return argc % 2 == 1 && (board_taken || !options.board) && (submit || !*options.name);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!options_read(argc, argv, options)) {
    std::fputs(
        "usage: zuvo [--board URL]\n"
        "       zuvo --watch FILE | --verify FILE\n"
        "       zuvo --submit FILE [--board URL] [--name NAME]\n",
        stderr);
    return 2;
  }
  const std::string board = board_configured(options.board);
  if (!options.command) return game_play(board);
  if (std::strcmp(options.command, "--submit") == 0)
    return run_submit(options.file, board, options.name);
  return run_command(options.command, options.file);
}
