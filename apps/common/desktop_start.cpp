// The desktop programs' shared start-up: the command line, then the game or a run.
#include "apps/common/desktop_start.h"

#include <cstdio>
#include <filesystem>

#include "apps/common/board_client.h"
#include "game/game.h"
#include "game/run_play.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

// Printed on standard output for --help, and given to host.tell when the command line is refused.
const char desktop_usage[] =
    "usage: zuvo [--board URL]\n"
    "       zuvo --watch FILE | --verify FILE | --help\n"
    "       zuvo --submit FILE [--board URL] [--name NAME]\n"
    "  (none)         play the game; with --board (or ZUVO_BOARD), each run that sets a\n"
    "                 record is sent to that board\n"
    "  --watch FILE   play a recorded run again in the window (Space fast-forwards, Escape stops)\n"
    "  --verify FILE  replay a recorded run without drawing and check it was played by the\n"
    "                 game's rules: exit 0 it matches, 1 it differs, 2 it cannot be read\n"
    "  --submit FILE  send a run to a board, NAME being the holder's three letters:\n"
    "                 exit 0 it is on the board, 1 the board refused it, 2 it was not sent\n"
    "  --help         print this and exit\n";

namespace {

// Set before run_watch starts, so watch_fast, passed as a plain function, can reach the host.
DesktopHost* watching_host;

// Holding the fast-forward key (held true) turns the window's pacing off; letting go turns it back
// on.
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
  // Entered only after the file is loaded, since a relative name is relative to where zuvo
  // started; a failure has already been told.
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
  // Refusals go through the host, to a message box where there is no terminal; a report of a match
  // or a difference goes to standard output.
  if (result == run_unreadable)
    host.tell("zuvo: " + name + ": " + report);
  else
    std::fputs(report.c_str(), stdout);
  return result;
}

int run_submit(const std::string& file, const std::string& board, const std::string& name,
               DesktopHost& host) {
  const BoardSent sent = board_submit_file(file, board, name);
  // The same split as verifying: a result equal to run_unreadable is told through the host, and
  // any other is printed.
  if (sent.exit_code == run_unreadable)
    host.tell("zuvo: " + sent.text);
  else
    std::fputs(sent.text.c_str(), stdout);
  return sent.exit_code;
}

int game_play(const std::string& board, DesktopHost& host) {
  if (!host.folder_enter()) return 1;
  // Installed before the game starts, so a record set in the first run is already sent.
  if (!board.empty()) board_send_records(host.executable(), board);
  Backend* window = host.window_open("game");
  if (!window) return 1;
  backend_set(window);
  const int exit_code = game_main();
  backend_set(nullptr);
  return exit_code;
}

struct Options {
  std::string command;  // --watch, --verify or --submit; empty: play
  std::string file, board, name;
  // The flags tell an option given with an empty value from an option not given, and they refuse a
  // second use of the same option.
  bool board_given = false, name_given = false;
};

// Options come in pairs (an option, its value), each once; a board only for playing or
// submitting, a name only for submitting.
bool options_read(const std::vector<std::string>& arguments, Options& options) {
  // The program's name comes first, so a valid list is that name plus pairs and has an odd size:
  // {"zuvo", "--watch", "a.run"} has 3.
  if (arguments.size() % 2 == 0) return false;
  for (std::size_t i = 1; i < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    const std::string& value = arguments[i + 1];
    if (option == "--board" && !options.board_given) {
      options.board = value;
      options.board_given = true;
    } else if (option == "--name" && !options.name_given) {
      options.name = value;
      options.name_given = true;
    } else if (options.command.empty() &&
               (option == "--watch" || option == "--verify" || option == "--submit")) {
      options.command = option;
      options.file = value;
    } else {
      return false;
    }
  }
  const bool submit = options.command == "--submit";
  // For example "--verify f --board u" sets the command to --verify with board_given, so it is
  // refused; "--name N" is accepted only with --submit.
  return (options.command.empty() || submit || !options.board_given) &&
         (submit || !options.name_given);
}

}  // namespace

int desktop_main(const std::vector<std::string>& arguments, DesktopHost& host) {
  // --help counts only alone; "zuvo --help x" has 3 arguments, and --help is not a known option,
  // so the usage is told and the exit code is 2.
  if (arguments.size() == 2 && arguments[1] == "--help") {
    std::fputs(desktop_usage, stdout);
    return 0;
  }
  Options options;
  if (!options_read(arguments, options)) {
    host.tell(desktop_usage);
    return 2;
  }
  // Null when --board is absent, so that only then ZUVO_BOARD is consulted.
  const std::string board =
      board_configured(options.board_given ? options.board.c_str() : nullptr);
  if (options.command.empty()) return game_play(board, host);
  if (options.command == "--submit") return run_submit(options.file, board, options.name, host);
  return run_verify_or_watch(options.command == "--verify", options.file, host);
}
