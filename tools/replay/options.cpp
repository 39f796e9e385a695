// zuvo-replay's command line parsing.
#include "tools/replay/options.h"

#include <charconv>
#include <cstring>
#include <filesystem>

#include "platform/png/png_write.h"

namespace {

// The whole string must be a decimal number: from_chars has to consume every character and stay in
// range, so "", "12x" or an overflowing value fail, as does one below `low`.
bool number_parse(const char* text, long long low, long long& value) {
  const char* end = text + std::strlen(text);
  auto [last, fault] = std::from_chars(text, end, value);
  return fault == std::errc{} && last == end && value >= low;
}

// The game runs in its data directory, so paths given relative to where the tool was
// started are fixed before it moves there.
std::string path_absolute(const char* path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // A path that cannot be made absolute is kept as given.
  return error ? std::string(path) : absolute.string();
}

}  // namespace

const char* options_usage() {
  return "usage: zuvo-replay [--data DIR] [--script FILE] [--frames N] [--seed N] [--trace FILE]\n"
         "                   [--texts FILE] [--sums FILE] [--png DIR [--png-every K]] "
         "[--autopilot]\n"
         "                   [--timedemo] [--watch RUN | --verify RUN]\n";
}

bool options_parse(int argc, char** argv, ReplayOptions& options, std::string& error) {
  // Options may repeat; the later value wins.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--autopilot") {
      options.autopilot = true;
      continue;
    }
    if (name == "--timedemo") {
      options.timedemo = true;
      continue;
    }
    // Every option except the two flags takes the next argument as its value, so a trailing
    // unknown name is reported as missing its value.
    if (i + 1 >= argc) {
      error = "missing value for " + name;
      return false;
    }
    const char* value = argv[++i];
    long long number = 0;
    if (name == "--data")
      options.data = value;
    else if (name == "--script")
      options.script = path_absolute(value);
    else if (name == "--trace")
      options.trace = path_absolute(value);
    else if (name == "--texts")
      options.texts = path_absolute(value);
    else if (name == "--sums")
      options.sums = path_absolute(value);
    else if (name == "--watch")
      options.watch = path_absolute(value);
    else if (name == "--verify")
      options.verify = path_absolute(value);
    else if (name == "--png" && png_available())
      options.png_dir = path_absolute(value);
    else if (name == "--frames" && number_parse(value, 0, number))
      options.frames = static_cast<int>(number);
    else if (name == "--png-every" && number_parse(value, 1, number))
      options.png_every = static_cast<int>(number);
    else if (name == "--seed" && number_parse(value, 0, number) && number <= 0xFFFFFFFFLL)
      options.seed = static_cast<std::uint32_t>(number);
    else {
      // Also reached by a known numeric option whose value fails its check.
      error = "bad option " + name + " " + value;
      return false;
    }
  }
  // Stopped by the frame limit, a verification would end the process as if it had passed.
  if (!options.verify.empty() && options.frames >= 0) {
    error = "--verify plays the whole run: no --frames with it";
    return false;
  }
  return true;
}
