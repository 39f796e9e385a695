// Start-up, resources, the flow between the screens, and the end of the program.
#include "game.h"

#include "display/blend.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "engine.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "core/colour.h"
#include "sound/sound.h"

#include "button.h"
#include "play.h"
#include "records.h"
#include "screens.h"
#include "state.h"

namespace {

struct SpriteFile {
  const char* name;
  int flags;  // 4: the source of a blended sprite
};

// Sprite files by number.
constexpr SpriteFile sprite_files[25] = {
    {"typ.bmp", 0}, {"typ2.bmp", 0}, {"fllor1.bmp", 0}, {"floor2.bmp", 0},  // 0..3
    {"floor3.bmp", 0}, {"floor4.bmp", 0}, {"floor5.bmp", 0}, {"floor6.bmp", 0},  // 4..7
    {"floor7.bmp", 0}, {"floor8.bmp", 0}, {"floor9.bmp", 0}, {"floor10.bmp", 0},  // 8..11
    {"lava.bmp", 4}, {"typrunter.bmp", 0}, {"lava2.bmp", 4}, {"hinter.bmp", 0},  // 12..15
    {"mouse.bmp", 0}, {"stick.bmp", 0}, {"button.bmp", 0}, {"hintergrund.bmp", 0},  // 16..19
    {"hintergrundcredits.bmp", 0}, {"hintergrundrecords.bmp", 0},  // 20..21
    {"typrechtsoben.bmp", 0}, {"typlinkssoben.bmp", 0}, {"typrechts.bmp", 0},  // 22..24
};

constexpr const char* sound_files[3] = {"Dops.wav", "tot.wav", "musik.wav"};

void sprites_load(int first, int last) {
  for (int number = first; number <= last; ++number) {
    sprite_load(number, sprite_files[number].name, sprite_files[number].flags);
  }
}

void resources_load() {
  sprite_set_key_colour(-1, rgb(255, 0, 255));
  sprites_load(0, 14);
  for (int number = 0; number < 3; ++number) sound_load(number, sound_files[number], 0);
  sprites_load(15, 24);
  blend_create(blend_lava_a, 12);
  blend_create(blend_lava_b, 14);
}

void buttons_build() {
  buttons_create();
  button_add(20, 200, sprite_button, "Start Game", 0);
  button_add(470, 500, sprite_button, "Good Bye!", 0);
  button_add(320, 400, sprite_button, "Credits", 0);
  button_add(170, 300, sprite_button, "Records", 0);
  button_add(20, 500, sprite_button, "Back", 0);
}

}  // namespace

const char* game_picture_file(int number) {
  return number >= 0 && number < 25 ? sprite_files[number].name : nullptr;
}

void game_startup() {
  game = GameState{};
  engine_start();
  screen_open(800, 600, 32, "Zuvo");
  resources_load();
  buttons_build();
  sound_play(sound_music, 1);
}

namespace {

// Escape is still down from the screen that was left, so it ends the program from every
// screen.
void screen_flow() {
  for (;;) {
    keyboard_poll();
    mouse_poll();
    menu_loop();
    if (game.credits_requested == 1) credits_loop();
    if (game.records_requested == 1) {
      records_read();
      records_loop();
    }
    if (game.start_requested == 1) play();
    if (key_down(key_escape) || game.quit_requested == 1) return;
  }
}

}  // namespace

void game_shutdown() {
  engine_end();
}

int game_main() {
  game_startup();
  screen_flow();
  game_shutdown();
  return 0;
}
