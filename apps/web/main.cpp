// The page's program: the game on the web backend, in the browser's stored folder that
// also holds the packed pictures and sounds.
#include "game/game.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"

int main() {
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
