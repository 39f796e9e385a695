// The zuvo executable: the game on the SDL2 backend, in the current directory.
#include <cstdio>

#include "platform/sdl/sdl_backend.h"

#include "game.h"

int main() {
  SdlBackend backend;
  if (!backend.usable()) {
    std::fputs("zuvo: no display to show the game on\n", stderr);
    return 1;
  }
  backend_set(&backend);
  const int exit_code = game_main();
  backend_set(nullptr);
  return exit_code;
}
