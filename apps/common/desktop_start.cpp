// The desktop programs' shared start-up: the command line, then the game or a run.
#include "apps/common/desktop_start.h"

#include <cstdio>
#include <filesystem>

#include "game/game.h"
#include "game/run_play.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

const char desktop_usage[] =
    "usage: zuvo [--watch FILE | --verify FILE | --help]\n"
    "  (none)         play the game\n"
    "  --watch FILE   play a recorded run again in the window (Space fast-forwards, Escape stops)\n"
    "  --verify FILE  replay a recorded run without drawing and check it was played by the\n"
    "                 game's rules: exit 0 it matches, 1 it differs, 2 it cannot be read\n"
    "  --help         print this and exit\n";

namespace {

DesktopHost* watching_host;

void watch_fast(bool held) { watching_host->window_paced(!held); }

// The file named in UTF-8, whatever the system's own narrow encoding is.
std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

int run_verify_or_watch(bool verify, const std::string& name, DesktopHost& host) {
  RunBytes bytes;  // read before the data folder is entered: the name is where zuvo started
  if (!run_file_load(path_of(name), bytes)) {
    host.tell("zuvo: cannot read " + name + "\n");
    return run_unreadable;
  }
  if (!host.folder_enter()) return run_unreadable;
  std::string report;
  int result;
  if (verify) {
    HeadlessBackend backend;
    backend_set(&backend);
    result = run_verify(bytes, report);
  } else {
    Backend* window = host.window_open("run");
    if (!window) return run_unreadable;
    watching_host = &host;
    backend_set(window);
    result = run_watch(bytes, watch_fast, report);
  }
  backend_set(nullptr);
  if (result == run_unreadable)
    host.tell("zuvo: " + name + ": " + report);
  else
    std::fputs(report.c_str(), stdout);
  return result;
}

int game_play(DesktopHost& host) {
  if (!host.folder_enter()) return 1;
  Backend* window = host.window_open("game");
  if (!window) return 1;
  backend_set(window);
  const int exit_code = game_main();
  backend_set(nullptr);
  return exit_code;
}

}  // namespace

int desktop_main(const std::vector<std::string>& arguments, DesktopHost& host) {
  if (arguments.size() == 1) return game_play(host);
  if (arguments.size() == 2 && arguments[1] == "--help") {
    std::fputs(desktop_usage, stdout);
    return 0;
  }
  if (arguments.size() == 3 && (arguments[1] == "--verify" || arguments[1] == "--watch"))
    return run_verify_or_watch(arguments[1] == "--verify", arguments[2], host);
  host.tell(desktop_usage);
  return 2;
}
