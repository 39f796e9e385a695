// GameState: the game's one program-wide record and its parts, zero at program start.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/list.h"
#include "input/key_codes.h"

#include "assets.h"

// One menu button, an element of the button list.
struct Button {
  std::int16_t x;        // left edge of the picture on the screen
  std::int16_t y;        // top edge
  std::int16_t sprite;   // sprite number of the picture
  char* text;            // caption; owned by the element, freed with it by the list
  std::int16_t visible;  // 1 while it takes part in drawing and hit testing
  std::int16_t state;    // 0 idle, 2 pressed over it, 1 clicked (released over it)
};

struct TrailPoint {
  float x;
  float y;
};

// Nine points chasing the pointer; point k closes 1/(10 - k) of its distance per frame.
struct TrailCursor {
  TrailPoint points[9];
  float pointer_dx;  // pointer x minus point 0's x, as of the latest frame
};

struct Floor {
  std::int32_t x;  // left edge; survives from one run to the next
  std::int32_t y;  // top edge; set at every run start
};

// The counters of one run, reset at every run start.
struct Run {
  std::int32_t score;
  float floor_count;
  std::int32_t round;
  std::int32_t scroll_speed;  // always equal to round
  float round_countdown;
  std::int32_t floor_look_state;  // 0 to 18
  std::int32_t floor_sprite;      // 2 to 11
  std::int32_t settled;           // the run may be left with the menu or restart key
  std::int32_t to_menu;
  std::int32_t confirm_count;  // frames with Enter seen while three letters were typed
  std::int32_t letters_typed;  // 0 to 3
};

struct Player {
  float y;   // top edge of the figure
  float vy;  // per frame, negative upwards
};

struct BestRecord {
  float value;      // always a whole number
  char* holder[3];  // shown joined
  // 1 once its file could not be written: the session keeps showing this record rather
  // than reading the file's older one back.
  std::int32_t unsaved;
};

// Which loop of frames is running; kept for observers of the game (traces, tests).
enum class Screen : std::int32_t { startup, menu, credits, records, play };

struct GameState {
  // Menu requests, each 0 or 1.
  std::int32_t start_requested;
  std::int32_t quit_requested;
  std::int32_t credits_requested;
  std::int32_t records_requested;

  ElementList* buttons;
  Button* button;  // the button list's current element

  TrailCursor trail;
  Floor floors[6];
  Run run;
  Player player;

  // Scenery; never reset, so it carries over between runs.
  float backdrop_offset;
  std::int32_t lava_offset_a;   // -99 to 0
  std::int32_t lava_offset_b;   // 0 to 99; layer B is drawn at lava_offset_b - 99
  std::int32_t lava_direction;  // 0 while layer A moves left, 1 while it moves right

  BestRecord best_score;
  BestRecord best_floor;
  BestRecord best_round;

  char* name_letters[3];  // one letter or "_" each; kept between runs
  std::int32_t key_latch;
  std::int32_t erase_latch;
  std::int32_t restart_requested;  // 1 while the accepted restart key is held

  Screen screen;
  std::int32_t figure_sprite;  // sprite the figure was drawn with in the latest frame, or -1
  std::int32_t flips;          // frames ended so far, presented or not (display inactive)

  // 1 once the player was told that a record, or a run, could not be kept: told once.
  std::int32_t records_loss_told;
  std::int32_t runs_loss_told;
};

// The one state of the process.
extern GameState game;

// Every run starts with these counters, the figure at rest at the top.
inline constexpr Run run_start_counters{0, 0.0f, 1, 1, 60.0f, 0, sprite_first_floor, 0, 0, 0, 0};
inline constexpr Player player_start{0.0f, 0.0f};

// Screen positions and shown values: the nearest integer, halves going to the even one
// (the default rounding mode). Values beyond the int32 range (a record file can hold any
// value, and 2147483647 becomes 2147483648.0f) are held at its ends; NaN gives 0.
inline std::int32_t nearest(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value < -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// Blended layer numbers (sprite and sound numbers are in assets.h).
inline constexpr int blend_lava_a = 0;
inline constexpr int blend_lava_b = 1;

// Buttons by index in the list.
inline constexpr int button_start = 0;
inline constexpr int button_quit = 1;
inline constexpr int button_credits = 2;
inline constexpr int button_records = 3;
inline constexpr int button_back = 4;

// Keys.
inline constexpr int key_escape = DIK_ESCAPE;
inline constexpr int key_backspace = DIK_BACK;
inline constexpr int key_enter = DIK_RETURN;
inline constexpr int key_n = DIK_N;
inline constexpr int key_m = DIK_M;
inline constexpr int key_any = -1;

// The game's screen in pixels.
inline constexpr int game_screen_width = 800;
inline constexpr int game_screen_height = 600;

// The figure is alive while it is above the bottom edge.
inline bool player_alive() { return game.player.y < game_screen_height; }

// One more on a frame counter, held at the largest value it can take (after about 414 days
// of frames at 60 a second) instead of running past it.
void count_up(std::int32_t& count);
