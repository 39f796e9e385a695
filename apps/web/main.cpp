// The page's program: the game on the web backend, in the browser's stored folder that
// also holds the packed pictures and the sounds made here.
#include "game/game.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"
#include "tools/datagen/sounds.h"

int main() {
  zuvo_web_started();
  // The data generator's own code makes the sounds beside the pictures, before the folder is
  // mounted (which takes the packed files from there): downloaded, the music alone would be
  // two thirds of the page. One not written is missing to the game as a lost file would be.
  datagen::sounds_write("/data");
  zuvo_web_records_mount("/zuvo", "/data");
  int exit_code = 0;
  {
    WebBackend backend;
    backend_set(&backend);
    exit_code = game_main();
    backend_set(nullptr);
  }
  zuvo_web_ended(exit_code);
  return exit_code;
}
