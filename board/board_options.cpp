// Reading zuvo-board's options and environment.
#include "board_options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// One entry of the option table. The same entry serves the command line, the environment variable
// and the --help text. `set` returns false for a value it refuses and leaves the settings
// unchanged.
struct Option {
  const char* name;   // --name; the variable is ZUVO_BOARD_NAME in upper case, '-' as '_'
  const char* value;  // what it takes, for --help
  const char* help;
  std::function<bool(BoardOptions&, const std::string&)> set;
};

// Parses all of `text` as a base-10 number in the inclusive range [low, high]. "12x" fails because
// parsing stops before the end, and "", " 12" and "+12" fail because std::from_chars accepts none
// of them.
bool whole(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto [stop, failed] = std::from_chars(text.data(), end, value);
  return failed == std::errc{} && stop == end && value >= low && value <= high;
}

// Builds a setter for a plain BoardOptions field. The range is checked before the cast, so the
// cast to `Number` only sees values the table allows.
template <typename Number>
std::function<bool(BoardOptions&, const std::string&)> number(Number BoardOptions::*field,
                                                              long long low, long long high) {
  return [=](BoardOptions& options, const std::string& text) {
    long long value;
    if (!whole(text, low, high, value)) return false;
    options.*field = static_cast<Number>(value);
    return true;
  };
}

// Builds a setter for a VerifyLimits field. The range is checked on the value as typed, before it
// is multiplied by `scale`: --worker-memory-mb 768 stores 768 * 1048576 = 805306368 bytes.
template <typename Number>
std::function<bool(BoardOptions&, const std::string&)> limit(Number VerifyLimits::*field,
                                                             long long low, long long high,
                                                             long long scale = 1) {
  return [=](BoardOptions& options, const std::string& text) {
    long long value;
    if (!whole(text, low, high, value)) return false;
    options.limits.*field = static_cast<Number>(value * scale);
    return true;
  };
}

// An empty value is refused, so an empty environment variable or argument is an error and does not
// clear the default.
template <typename Text>
std::function<bool(BoardOptions&, const std::string&)> text(Text BoardOptions::*field) {
  return [=](BoardOptions& options, const std::string& value) {
    if (value.empty()) return false;
    options.*field = value;
    return true;
  };
}

// Built once, on first use. Its order is the order in which environment variables are read and in
// which --help lists the options.
const std::vector<Option>& options_known() {
  static const std::vector<Option> known = {
      {"listen", "ADDRESS", "address to listen on (127.0.0.1)", text(&BoardOptions::listen)},
      {"port", "PORT", "port to listen on (8080; 0: any free one)",
       number(&BoardOptions::port, 0, 65535)},
      {"database", "DB", "postgresql://... for PostgreSQL, else a SQLite file (DIR/board.sqlite)",
       text(&BoardOptions::database)},
      {"data-dir", "DIR", "the server's own files (./zuvo-board)", text(&BoardOptions::data_dir)},
      {"game-data", "DIR", "the game's pictures and sounds (found as zuvo finds them)",
       text(&BoardOptions::game_data)},
      {"web-dir", "DIR", "the web game's page, served under /play/ (not served)",
       text(&BoardOptions::web_dir)},
      {"play-url", "URL", "the web game's page that Watch opens (/play/)",
       text(&BoardOptions::play_url)},
      {"workers", "N", "verification worker processes (one per processor)",
       number(&BoardOptions::workers, 1, 256)},
      {"queue", "N", "submissions that may wait for a worker; beyond: 503 (32)",
       number(&BoardOptions::queue, 0, 100000)},
      {"threads", "N", "HTTP threads (64)", number(&BoardOptions::threads, 2, 4096)},
      {"read-timeout", "SECONDS", "a client's longest pause while sending (5)",
       number(&BoardOptions::read_timeout, 1, 600)},
      {"flood", "N", "submissions per address a minute; beyond: 429 (12; 0: no limit)",
       number(&BoardOptions::flood_per_minute, 0, 1000000)},
      {"cache-seconds", "SECONDS",
       "with PostgreSQL, how long another server's writes may go unseen by reads (1)",
       number(&BoardOptions::cache_seconds, 0, 3600)},
      {"max-bytes", "BYTES", "largest run file (1048576)",
       limit(&VerifyLimits::max_bytes, 64, 64 << 20)},
      {"max-frames", "N", "most frames a run may have (864000: 4 hours)",
       limit(&VerifyLimits::max_frames, 1, 24 * 60 * 60 * 60)},
      {"cpu-seconds", "SECONDS", "CPU time one verification may take (30)",
       limit(&VerifyLimits::cpu_seconds, 1, 3600)},
      {"wall-seconds", "SECONDS", "wall time one verification may take (20)",
       number(&BoardOptions::wall_seconds, 1, 3600)},
      {"worker-memory-mb", "MB", "a worker's address space (768)",
       limit(&VerifyLimits::memory_bytes, 64, 65536, 1 << 20)},
  };
  return known;
}

// Turns an option name into its environment variable: "data-dir" gives "ZUVO_BOARD_DATA_DIR". Only
// ASCII lower-case letters are raised.
std::string variable_of(const char* name) {
  std::string variable = "ZUVO_BOARD_";
  for (const char* at = name; *at; ++at) {
    variable += *at == '-' ? '_' : static_cast<char>(*at >= 'a' && *at <= 'z' ? *at - 32 : *at);
  }
  return variable;
}

// Runs the option's setter and, when it refuses the value, writes an error that names the option
// and the value.
bool option_set(const Option& option, BoardOptions& options, const std::string& value,
                std::string& error) {
  if (option.set(options, value)) return true;
  error = std::string("bad value for --") + option.name + ": '" + value + "'";
  return false;
}

}  // namespace

// The environment is read first and the arguments second, so an argument replaces the variable for
// the same option. The first bad value stops reading. --help and --worker take no value and are
// not in the table, so they have no environment variable.
bool board_options_read(int argc, char** argv, BoardOptions& options, std::string& error) {
  for (const Option& option : options_known()) {
    // Unset variables are skipped. A variable that is set but empty still goes to the setter and
    // is refused there.
    const char* value = std::getenv(variable_of(option.name).c_str());
    if (value && !option_set(option, options, value, error)) return false;
  }
  for (int at = 1; at < argc; ++at) {
    const std::string argument = argv[at];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--worker") {
      options.worker = true;
      continue;
    }
    const Option* found = nullptr;
    for (const Option& option : options_known()) {
      // Option names in the table are distinct, so at most one entry matches and the loop needs no
      // break.
      if (argument == std::string("--") + option.name) found = &option;
    }
    if (!found) {
      error = "unknown option '" + argument + "' (see --help)";
      return false;
    }
    // The value is the next argument. Moving `at` past it here keeps the loop from reading the
    // value as an option. "--port" given last is an error.
    if (++at == argc) {
      error = "--" + std::string(found->name) + " needs a value";
      return false;
    }
    if (!option_set(*found, options, argv[at], error)) return false;
  }
  return true;
}

std::string board_options_help() {
  std::string help =
      "usage: zuvo-board [OPTION VALUE]...\n"
      "Serves the Zuvo board: verifies submitted runs by playing them again, keeps them in\n"
      "SQLite or PostgreSQL and serves the board's page and API.\n\n";
  for (const Option& option : options_known()) {
    std::string left = std::string("  --") + option.name + " " + option.value;
    // Pads the option column to 28 characters, with at least one space after it. "  --port PORT"
    // (13 characters) gets 15 spaces, and a longer one pushes its help text right.
    left.resize(std::max<std::size_t>(left.size() + 1, 28), ' ');
    // The second line, indented to the same column, names the option's environment variable.
    help += left + option.help + "\n" + std::string(28, ' ') + "(or " + variable_of(option.name) +
            ")\n";
  }
  help +=
      "  --help                    this text\n\n"
      "API: POST /api/runs[?name=ABC] (the run file as the body), GET\n"
      "/api/board?by=score|floor|round&limit=N&after=CURSOR, GET /api/runs/ID,\n"
      "GET /api/runs/ID.run, GET /healthz; the board's page at /.\n";
  return help;
}
