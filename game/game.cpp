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

void sprites_load(int first, int last) {
  for (int number = first; number <= last; ++number) {
    const PictureAsset& picture = game_pictures[number];
    const std::int32_t flags = picture.flags & picture_blend_source ? sprite_flag_texture : 0;
    sprite_load(number, picture.file, flags);
  }
}

// Sounds between the lava and the backdrop: fault sweeps and traces follow the calls in
// this order.
void resources_load() {
  sprite_set_key_colour(-1, rgb(255, 0, 255));
  sprites_load(0, sprite_lava_back);
  for (const SoundAsset& sound : game_sounds) sound_load(sound.number, sound.file, 0);
  sprites_load(sprite_backdrop, picture_count - 1);
  blend_create(blend_lava_a, sprite_lava_front);
  blend_create(blend_lava_b, sprite_lava_back);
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

void game_startup() {
  game = GameState{};
  engine_start();
  screen_open(game_screen_width, game_screen_height, 32, "Zuvo");
  resources_load();
  buttons_build();
  sound_play(sound_music, sound_mode_loop);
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

void game_shutdown() { engine_end(); }

int game_main() {
  game_startup();
  screen_flow();
  game_shutdown();
  return 0;
}
