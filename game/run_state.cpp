// The run's state as bytes, field by field in one fixed order.
#include "run_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "input/input_frame.h"
#include "core/random.h"
#include "core/text.h"

#include "floors.h"
#include "lava.h"
#include "player.h"
#include "run_file.h"
#include "state.h"

namespace {

// The fields in their order, for writing (Out = RunBytes) and for reading (a ByteReader into
// copies), so that the two can never disagree.
struct StateWriter {
  RunBytes& out;
  void i32(std::int32_t value) { bytes_put_u32(out, static_cast<std::uint32_t>(value)); }
  void u32(std::uint32_t value) { bytes_put_u32(out, value); }
  void f32(float value) { bytes_put_f32(out, value); }
  void text(char* value) { bytes_put_text(out, value); }
  void u8(std::uint8_t value) { bytes_put_u8(out, value); }
};

struct StateReader {
  explicit StateReader(ByteReader& from) : in(from) {}
  ByteReader& in;
  void i32(std::int32_t& value) { value = static_cast<std::int32_t>(in.u32()); }
  void u32(std::uint32_t& value) { value = in.u32(); }
  void f32(float& value) { value = in.f32(); }
  void u8(std::uint8_t& value) { value = static_cast<std::uint8_t>(in.u8()); }
  std::string texts[12];
  int text_count = 0;
  void text(char*&) {
    if (text_count < 12) texts[text_count++] = in.text();
  }
};

// Everything of a run in one record, so that reading fills a copy before anything changes.
struct RunState {
  RandomState random;
  InputFrame input;
  GameState game;
};

template <typename Fields, typename Game, typename Random, typename Input>
void state_fields(Fields& f, Game& g, Random& random, Input& input) {
  f.i32(random.seeded);
  f.i32(random.clock_seed_known);
  f.u32(random.clock_seed);
  f.i32(random.pos);
  f.i32(random.lag_pos);
  for (auto& word : random.ring_a) f.u32(word);
  for (auto& word : random.ring_b) f.u32(word);
  for (auto& byte : input.keys) f.u8(byte);
  f.i32(input.x);
  f.i32(input.y);
  f.u8(input.buttons);
  f.i32(input.wheel);
  for (auto& point : g.trail.points) {
    f.f32(point.x);
    f.f32(point.y);
  }
  f.f32(g.trail.pointer_dx);
  for (auto& floor : g.floors) {
    f.i32(floor.x);
    f.i32(floor.y);
  }
  auto& run = g.run;
  f.i32(run.score);
  f.f32(run.floor_count);
  f.i32(run.round);
  f.i32(run.scroll_speed);
  f.f32(run.round_countdown);
  f.i32(run.floor_look_state);
  f.i32(run.floor_sprite);
  f.i32(run.settled);
  f.i32(run.to_menu);
  f.i32(run.confirm_count);
  f.i32(run.letters_typed);
  f.f32(g.player.y);
  f.f32(g.player.vy);
  f.f32(g.backdrop_offset);
  f.i32(g.lava_offset_a);
  f.i32(g.lava_offset_b);
  f.i32(g.lava_direction);
  for (auto* record : {&g.best_score, &g.best_floor, &g.best_round}) {
    f.f32(record->value);
    for (auto& holder : record->holder) f.text(holder);
  }
  for (auto& letter : g.name_letters) f.text(letter);
  f.i32(g.key_latch);
  f.i32(g.erase_latch);
  f.i32(g.restart_requested);
  f.i32(g.figure_sprite);
}

// Draws since the generator was seeded: one a floor climbed, so at most six a frame, for at
// most a day of play in one sitting.
constexpr std::uint32_t random_draws_most = 6 * run_frames_most;
// The backdrop scrolls back to 0 past the picture's height; a climb can carry it further for
// a frame, never this far.
constexpr float backdrop_offset_most = 65536.0f;

bool within(float value, float low, float high) { return value >= low && value <= high; }
bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high;
}

bool trail_possible(const TrailCursor& trail) {
  constexpr float width = game_screen_width, height = game_screen_height;
  for (const TrailPoint& point : trail.points) {
    if (!within(point.x, 0.0f, width) || !within(point.y, 0.0f, height)) return false;
  }
  return within(trail.pointer_dx, -width, width);
}

// Where every run starts: the counters, the figure at rest, the floors in their places.
bool run_start_possible(const GameState& g) {
  for (int i = 0; i < 6; ++i) {
    if (!within(g.floors[i].x, 0, floor_x_most) || g.floors[i].y != floor_start_y(i)) return false;
  }
  return std::memcmp(&g.run, &run_start_counters, sizeof g.run) == 0 &&
         std::memcmp(&g.player, &player_start, sizeof g.player) == 0;
}

// A record file holds a 32-bit whole number.
bool record_possible(const BestRecord& record) {
  return within(record.value, -2147483648.0f, 2147483648.0f) &&
         record.value == std::nearbyint(record.value);
}

// What carries over from the runs, the menus and the records before the run.
bool carried_possible(const GameState& g) {
  return trail_possible(g.trail) && within(g.backdrop_offset, 0.0f, backdrop_offset_most) &&
         within(g.lava_offset_a, -lava_sway_most, 0) &&
         within(g.lava_offset_b, 0, lava_sway_most) && within(g.lava_direction, 0, 1) &&
         record_possible(g.best_score) && record_possible(g.best_floor) &&
         record_possible(g.best_round) && within(g.key_latch, 0, 1) &&
         within(g.erase_latch, 0, 1) && within(g.restart_requested, 0, 1) &&
         player_sprite_possible(g.figure_sprite);
}

// Empty (none typed yet), the placeholder or one letter.
bool letter_possible(const std::string& text) {
  if (text.size() != 1) return text.empty();
  const char c = text[0];
  return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Holders as a record file's lines give them; letters one each or the placeholder.
bool texts_possible(const StateReader& reader) {
  if (reader.text_count != 12) return false;
  for (int i = 0; i < 9; ++i) {
    if (reader.texts[i].find('\0') != std::string::npos) return false;
  }
  return std::all_of(reader.texts + 9, reader.texts + 12, letter_possible);
}

// A state the game itself reaches at a run start, with nothing out of any range the code
// that reads it relies on.
bool start_possible(const RunState& state, const StateReader& reader) {
  return run_start_possible(state.game) && carried_possible(state.game) &&
         run_frame_possible(state.input) && texts_possible(reader) &&
         random_state_reachable(state.random, random_draws_most);
}

void texts_set(const StateReader& reader) {
  int i = 0;
  for (BestRecord* record : {&game.best_score, &game.best_floor, &game.best_round}) {
    for (char*& holder : record->holder) string_set(&holder, reader.texts[i++].c_str());
  }
  for (char*& letter : game.name_letters) string_set(&letter, reader.texts[i++].c_str());
}

// The texts stay the game's own strings; only the numbers are copied over.
void numbers_set(const GameState& from) {
  game.trail = from.trail;
  for (int i = 0; i < 6; ++i) game.floors[i] = from.floors[i];
  game.run = from.run;
  game.player = from.player;
  game.backdrop_offset = from.backdrop_offset;
  game.lava_offset_a = from.lava_offset_a;
  game.lava_offset_b = from.lava_offset_b;
  game.lava_direction = from.lava_direction;
  game.best_score.value = from.best_score.value;
  game.best_floor.value = from.best_floor.value;
  game.best_round.value = from.best_round.value;
  game.key_latch = from.key_latch;
  game.erase_latch = from.erase_latch;
  game.restart_requested = from.restart_requested;
  game.figure_sprite = from.figure_sprite;
}

}  // namespace

void run_state_write(RunBytes& out) {
  StateWriter writer{out};
  RandomState random = random_state();
  InputFrame input = input_frame_read();
  state_fields(writer, game, random, input);
}

void run_state_clock_keep(RunBytes& state) {
  const RandomState& random = random_state();
  if (state.size() < 12 || !random.clock_seed_known) return;
  RunBytes clock;
  bytes_put_u32(clock, static_cast<std::uint32_t>(random.clock_seed_known));
  bytes_put_u32(clock, random.clock_seed);
  std::copy(clock.begin(), clock.end(), state.begin() + 4);  // after `seeded`, the first field
}

bool run_state_load(const std::uint8_t* bytes, std::size_t size) {
  ByteReader in(bytes, size);
  StateReader reader{in};
  RunState state{};
  state_fields(reader, state.game, state.random, state.input);
  if (in.failed() || in.left() != 0 || !start_possible(state, reader)) return false;
  random_state_set(state.random);
  numbers_set(state.game);
  texts_set(reader);
  return true;
}

std::uint64_t run_state_hash() {
  static RunBytes bytes;  // kept: the hash is taken every frame
  bytes.clear();
  run_state_write(bytes);
  // Without the clock seed, which a played-again run knows before the recording did.
  const std::uint64_t hash = fnv_add(fnv_start, bytes.data(), 4);
  return fnv_add(hash, bytes.data() + 12, bytes.size() - 12);
}
