// Reading, writing and keeping the player's settings file.
#include "platform/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/master_volume.h"
#include "platform/system_file.h"

namespace {
constexpr int volume_steps_most = master_volume_steps;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of a `key = value` line, empty for any other line (comments, blanks).
std::string line_key(const std::string& line) {
  const auto equals = line.find('=');
  if (equals == std::string::npos || trimmed(line).starts_with('#')) return {};
  return trimmed(line.substr(0, equals));
}

std::string line_value(const std::string& line) { return trimmed(line.substr(line.find('=') + 1)); }

bool number_read(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, out);
  return error == std::errc{} && stop == end;
}

bool yes_no_read(const std::string& text, bool& out) {
  if (text == "yes") return out = true, true;
  if (text == "no") return out = false, true;
  return false;
}

// "x y width height", the size at least 1 x 1 and the place within a desktop's reach.
bool area_read(const std::string& text, SettingsArea& out) {
  std::istringstream words(text);
  std::string x, y, width, height, more;
  SettingsArea area;
  if (!(words >> x >> y >> width >> height) || (words >> more) || !number_read(x, area.x) ||
      !number_read(y, area.y) || !number_read(width, area.width) ||
      !number_read(height, area.height))
    return false;
  constexpr int reach = 1 << 16;
  if (area.width < 1 || area.height < 1 || area.width > reach || area.height > reach ||
      std::abs(area.x) > reach || std::abs(area.y) > reach)
    return false;
  out = area;
  return true;
}

// Sets the field a known key names; false for a value it cannot use. Unknown keys are kept
// as lines and change nothing.
bool value_take(Settings& settings, const std::string& key, const std::string& value) {
  if (key == "full_screen") return yes_no_read(value, settings.full_screen);
  if (key == "window") return settings.window_known = area_read(value, settings.window);
  if (key == "monitor") {
    int monitor = 0;
    if (!number_read(value, monitor) || monitor < 0 || monitor > 63) return false;
    settings.monitor = monitor;
    return true;
  }
  if (key == "volume") {
    int step = 0;
    if (!number_read(value, step) || step < 0 || step > volume_steps_most) return false;
    settings.volume = step;
    return true;
  }
  if (key == "mute") return yes_no_read(value, settings.muted);
  if (key == "scale") {
    if (value != "largest" && value != "whole") return false;
    settings.whole_scales = value == "whole";
    return true;
  }
  return true;
}

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// Every known key with its current value, in the order new files list them; the window only
// once it has had a place, the volume only once there is one.
std::vector<std::pair<std::string, std::string>> known_values(const Settings& s) {
  std::vector<std::pair<std::string, std::string>> values;
  values.emplace_back("full_screen", yes_no(s.full_screen));
  if (s.window_known) {
    const SettingsArea& w = s.window;
    values.emplace_back("window", std::to_string(w.x) + " " + std::to_string(w.y) + " " +
                                      std::to_string(w.width) + " " + std::to_string(w.height));
  }
  values.emplace_back("monitor", std::to_string(s.monitor));
  if (s.volume >= 0) values.emplace_back("volume", std::to_string(s.volume));
  values.emplace_back("mute", yes_no(s.muted));
  values.emplace_back("scale", s.whole_scales ? "whole" : "largest");
  return values;
}

// Enough of the window shows on the monitor to be seen and taken: 64 x 32 pixels of it, or
// all of it where it is smaller.
bool reachable_on(const SettingsArea& window, const SettingsArea& monitor) {
  const int width =
      std::min(window.x + window.width, monitor.x + monitor.width) - std::max(window.x, monitor.x);
  const int height = std::min(window.y + window.height, monitor.y + monitor.height) -
                     std::max(window.y, monitor.y);
  return width >= std::min(window.width, 64) && height >= std::min(window.height, 32);
}
}  // namespace

Settings settings_parse(const std::string& text, std::vector<std::string>& warnings) {
  Settings settings;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    settings.lines.push_back(line);
    const std::string key = line_key(line);
    if (!key.empty() && !value_take(settings, key, line_value(line)))
      warnings.push_back("ignored \"" + line_value(line) + "\" for " + key);
  }
  return settings;
}

std::string settings_text(const Settings& settings) {
  auto values = known_values(settings);
  std::string text;
  for (const std::string& line : settings.lines) {
    const std::string key = line_key(line);
    const auto known = std::find_if(values.begin(), values.end(),
                                    [&](const auto& value) { return value.first == key; });
    if (known == values.end()) {
      // A known key without a value to give (a window never placed) keeps its line.
      text += line + "\n";
      continue;
    }
    text += known->first + " = " + known->second + "\n";
    values.erase(known);
  }
  for (const auto& [key, value] : values) text += key + " = " + value + "\n";
  return text;
}

Settings settings_load(const char* path) {
  std::string text;
  if (SystemFile* file = system_file_open(path, SystemOpen::existing, true, false)) {
    char chunk[4096];
    std::int64_t got = 0;
    // A settings file is a few lines; a huge one is not ours to read whole.
    while (text.size() < (1u << 16) && (got = system_file_read(file, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(got));
    system_file_close(file, false);
  }
  std::vector<std::string> warnings;
  Settings settings = settings_parse(text, warnings);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "zuvo: %s: %s\n", path, warning.c_str());
  return settings;
}

bool settings_save(const Settings& settings, const char* path) {
  SystemFile* file = system_file_open_replacement(path, false, false);
  if (!file) return false;
  const std::string text = settings_text(settings);
  std::uint32_t written = 0;
  const bool whole =
      system_file_write(file, text.data(), static_cast<std::uint32_t>(text.size()), written);
  return system_file_close(file, whole) && whole;
}

void settings_sound_apply(const Settings& settings) {
  if (settings.volume >= 0) master_volume_set(settings.volume);
  master_volume_mute(settings.muted);
}

void settings_sound_take(Settings& settings) {
  settings.volume = master_volume();
  settings.muted = master_volume_muted();
}

SettingsArea settings_window_place(const SettingsArea& window,
                                   const std::vector<SettingsArea>& monitors) {
  if (monitors.empty()) return window;
  for (const SettingsArea& monitor : monitors)
    if (reachable_on(window, monitor)) return window;
  const SettingsArea& main = monitors.front();
  SettingsArea placed = window;
  placed.width = std::min(window.width, main.width);
  placed.height = std::min(window.height, main.height);
  placed.x = main.x + (main.width - placed.width) / 2;
  placed.y = main.y + (main.height - placed.height) / 2;
  return placed;
}
