// The zuvo executable: finds the game's data (the working directory, the build's data
// beside the executable, or the installed data played from the player's own directory),
// then plays the game there on the SDL2 backend.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/game.h"
#include "apps/desktop/data_place.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Moves into the directory to play in; false with the player told why.
bool data_enter() {
  std::error_code unknown;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknown);
  const DataPlace place = data_place_find(std::filesystem::current_path(unknown), executable);
  if (place.found.empty()) {
    std::fputs(data_place_missing(place).c_str(), stderr);
    return false;
  }
  const std::filesystem::path play =
      place.installed
          ? data_place_player(place.found, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
          : place.found;
  if (play.empty() || chdir(play.c_str()) != 0) {
    std::fputs("zuvo: no directory of the player's own to keep the records in "
               "(HOME or XDG_DATA_HOME)\n", stderr);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  if (!data_enter()) return 1;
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
