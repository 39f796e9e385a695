// Replay script parsing.
#include "tools/replay/script.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

struct PadButtonName {
  const char* name;
  PadButton button;
};
constexpr PadButtonName pad_button_names[] = {
    {"a", pad_a},
    {"b", pad_b},
    {"x", pad_x},
    {"y", pad_y},
    {"back", pad_back},
    {"start", pad_start},
    {"left_shoulder", pad_left_shoulder},
    {"right_shoulder", pad_right_shoulder},
    {"left_stick", pad_left_stick},
    {"right_stick", pad_right_stick},
    {"up", pad_up},
    {"down", pad_down},
    {"left", pad_left},
    {"right", pad_right},
};

// A linear search through the table; an unknown name throws, and script_read turns that into an
// error naming the script line.
PadButton pad_button(const std::string& name) {
  for (const PadButtonName& entry : pad_button_names)
    if (name == entry.name) return entry.button;
  throw std::invalid_argument("pad: no button " + name);
}

void pad_add(int frame, const nlohmann::json& pad, PadScript& pads) {
  const int id = pad.value("id", 0);
  if (id < 0) throw std::invalid_argument("pad: id below 0");
  // Returns before "buttons" and "stick" are read, so those keys are ignored on an unplugging
  // line.
  if (pad.value("unplugged", false)) return pads.pad_unplug(frame, id);
  PadState state;
  for (const auto& name : pad.value("buttons", nlohmann::json::array()))
    state.buttons |= pad_button(name.get<std::string>());
  // Without "stick" the pad's stick is centred; each axis is clamped, so [1.5, -3] is stored as 1
  // and -1, and a stick with fewer than two entries throws from at().
  const auto stick = pad.value("stick", nlohmann::json::array({0.0, 0.0}));
  state.stick_x = std::clamp(stick.at(0).get<float>(), -1.0f, 1.0f);
  state.stick_y = std::clamp(stick.at(1).get<float>(), -1.0f, 1.0f);
  pads.pad_set(frame, id, state);
}

// `base` is subtracted from each code: the script's mouse buttons 1, 2, 3 become event codes 0, 1,
// 2, while scan codes pass unchanged with a base of 0.
void keys_add(const nlohmann::json& line, const char* field, EventKind kind, int base,
              std::vector<Event>& out) {
  if (!line.contains(field)) return;
  for (const auto& code : line.at(field)) out.push_back(Event{kind, code.get<int>() - base, 0, 0});
}

// The events come out in a fixed order (focus, move, down, up, press, release, close), whatever
// the order of the keys in the line.
std::vector<Event> line_events(const nlohmann::json& line) {
  std::vector<Event> out;
  if (line.contains("focus")) {
    const std::string focus = line.at("focus").get<std::string>();
    if (focus != "lost" && focus != "gained") throw std::invalid_argument("focus: lost or gained");
    out.push_back(
        Event{focus == "lost" ? EventKind::focus_lost : EventKind::focus_gained, 0, 0, 0});
  }
  if (line.contains("move")) {
    const auto& move = line.at("move");
    out.push_back(Event{EventKind::mouse_move, 0, move.at(0).get<int>(), move.at(1).get<int>()});
  }
  keys_add(line, "down", EventKind::key_down, 0, out);
  keys_add(line, "up", EventKind::key_up, 0, out);
  keys_add(line, "press", EventKind::mouse_button_down, 1, out);
  keys_add(line, "release", EventKind::mouse_button_up, 1, out);
  if (line.value("close", false)) out.push_back(Event{EventKind::close, 0, 0, 0});
  return out;
}

}  // namespace

bool script_read(std::istream& in, ScriptEvents& events, PadScript& pads, std::string& error) {
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    // Lines of only spaces, tabs or carriage returns are skipped, but `number` still counts them,
    // so error messages name the file's own line numbers.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      const auto line = nlohmann::json::parse(text);
      const int frame = line.at("frame").get<int>();
      // Creates the frame's entry even for a line with no events, and several lines for the same
      // frame append to one list in file order.
      auto& list = events[frame];
      for (const Event& event : line_events(line)) list.push_back(event);
      if (line.contains("pad")) pad_add(frame, line.at("pad"), pads);
    } catch (const std::exception& fault) {
      error = "script line " + std::to_string(number) + ": " + fault.what();
      return false;
    }
  }
  return true;
}
