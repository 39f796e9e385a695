// Trace lines from the game state.
#include "tools/replay/trace.h"

#include <nlohmann/json.hpp>

#include "game/state.h"
#include "input/mouse.h"
#include "sound/sound.h"

namespace {

// Floats kept as float32, so they print in their shortest float form.
using TraceJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// Filled by the sound hook between trace lines and emptied by trace_line, so each sound appears in
// one line only.
TraceJson sounds_played = TraceJson::array();

void sound_played(std::intptr_t number, int mode) {
  sounds_played.push_back({static_cast<std::int64_t>(number), mode});
}

// Screen::startup, and any value not listed, prints as "startup".
const char* screen_name(Screen screen) {
  switch (screen) {
    case Screen::menu: return "menu";
    case Screen::credits: return "credits";
    case Screen::records: return "records";
    case Screen::play: return "play";
    case Screen::startup: break;
  }
  return "startup";
}

// A null letter becomes "", so name_letters keeps one entry per slot.
TraceJson text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// TraceJson uses an ordered map, so these keys print in the order they are set here, after frame,
// screen, mouse, trail, pointer_dx and sounds.
void play_state_add(TraceJson& line) {
  const Run& run = game.run;
  line["score"] = run.score;
  line["floor_count"] = run.floor_count;
  line["round"] = run.round;
  line["round_countdown"] = run.round_countdown;
  line["scroll_speed"] = run.scroll_speed;
  line["floor_look_state"] = run.floor_look_state;
  line["floor_sprite"] = run.floor_sprite;
  line["y"] = game.player.y;
  line["vy"] = game.player.vy;
  TraceJson floors = TraceJson::array();
  for (const Floor& floor : game.floors) floors.push_back({floor.x, floor.y});
  line["floors"] = floors;
  line["backdrop_offset"] = game.backdrop_offset;
  line["lava_offset_a"] = game.lava_offset_a;
  line["lava_offset_b"] = game.lava_offset_b;
  line["lava_direction"] = game.lava_direction;
  line["figure"] = game.figure_sprite;
  line["settled"] = run.settled;
  line["to_menu"] = run.to_menu;
  line["confirm_count"] = run.confirm_count;
  line["letters_typed"] = run.letters_typed;
  TraceJson letters = TraceJson::array();
  for (const char* letter : game.name_letters) letters.push_back(text_or_empty(letter));
  line["name_letters"] = letters;
  line["restart_requested"] = game.restart_requested;
  // The three records as one array [score, floor, round], from the values the game has read.
  line["best"] = {game.best_score.value, game.best_floor.value, game.best_round.value};
}

}  // namespace

void trace_start() { sound_play_observer_set(sound_played); }

std::string trace_line(int frame) {
  TraceJson line;
  line["frame"] = frame;
  line["screen"] = screen_name(game.screen);
  line["mouse"] = {mouse_x(), mouse_y(), mouse_button(1)};
  TraceJson trail = TraceJson::array();
  for (const TrailPoint& point : game.trail.points) trail.push_back({point.x, point.y});
  line["trail"] = trail;
  line["pointer_dx"] = game.trail.pointer_dx;
  // Copied into the line and then reset, so the next line only holds sounds played after this one.
  line["sounds"] = sounds_played;
  sounds_played = TraceJson::array();
  // Outside play the line stops at the pointer, the trail and the sounds.
  if (game.screen == Screen::play) play_state_add(line);
  return line.dump();
}
