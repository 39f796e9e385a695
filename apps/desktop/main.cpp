// The zuvo executable: finds the game's data (the working directory, the build's data
// beside the executable, or the installed data played from the player's own directory),
// then plays the game there on the SDL2 backend, or a recorded run, or sends one to a board
// (apps/common).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "apps/common/data_place.h"
#include "apps/common/desktop_start.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// The player's settings, beside the records in the directory played in.
constexpr const char* settings_file = "settings";

class LinuxHost final : public DesktopHost {
 public:
  bool folder_enter() override {
    std::error_code unknown;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", unknown);
    const DataPlace place = data_place_find(std::filesystem::current_path(unknown), executable);
    if (place.found.empty()) {
      tell(data_place_missing(place));
      return false;
    }
    const std::filesystem::path play =
        place.installed
            ? data_place_player(place.found, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
            : place.found;
    if (play.empty() || chdir(play.c_str()) != 0) {
      tell(
          "zuvo: no directory of the player's own to keep the records in "
          "(HOME or XDG_DATA_HOME)\n");
      return false;
    }
    return true;
  }

  Backend* window_open(const char* shown) override {
    if (!window_) {
      window_ = std::make_unique<SdlBackend>();
      if (window_->usable() && std::strcmp(shown, "game") == 0)
        window_->settings_use(settings_file);
    }
    if (window_->usable()) return window_.get();
    tell(std::string("zuvo: no display to show the ") + shown + " on\n");
    return nullptr;
  }

  void window_paced(bool paced) override { window_->pacing_set(paced); }

  void tell(const std::string& text) override { std::fputs(text.c_str(), stderr); }

  std::string executable() override { return "/proc/self/exe"; }

 private:
  std::unique_ptr<SdlBackend> window_;
};

}  // namespace

int main(int argc, char** argv) {
  LinuxHost host;
  return desktop_main({argv, argv + argc}, host);
}
