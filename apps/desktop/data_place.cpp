// Finding the game's data for the zuvo executable, and the player's directory beside
// installed data.
#include "apps/desktop/data_place.h"

#include "game/game.h"

namespace fs = std::filesystem;

namespace {

// A place counts as soon as any one picture file is there.
bool holds_a_picture(const fs::path& place) {
  std::error_code none;
  // The loop ends at the first number for which game_picture_file gives null.
  for (int number = 0; const char* name = game_picture_file(number); ++number)
    if (fs::is_regular_file(place / name, none)) return true;
  return false;
}

// <prefix>/share/games/zuvo for <prefix>/lib/games/zuvo/zuvo; empty for other layouts.
fs::path installed_data(const fs::path& executable) {
  const fs::path games = executable.parent_path();
  // Three directory names are checked upward from the executable: /usr/lib/games/zuvo/zuvo gives
  // /usr/share/games/zuvo.
  if (games.filename() != "zuvo" || games.parent_path().filename() != "games" ||
      games.parent_path().parent_path().filename() != "lib")
    return {};
  return games.parent_path().parent_path().parent_path() / "share" / "games" / "zuvo";
}

bool data_file(const fs::path& file) {
  const fs::path extension = file.extension();
  // Judged by extension only, so any .bmp or .wav in the installed directory is linked.
  return extension == ".bmp" || extension == ".wav";
}

}  // namespace

DataPlace data_place_find(const fs::path& working, const fs::path& executable) {
  DataPlace place;
  std::vector<fs::path> candidates{working};
  // An empty executable skips both the data directory beside it and the installed place.
  const fs::path installed = executable.empty() ? fs::path{} : installed_data(executable);
  if (!executable.empty()) candidates.push_back(executable.parent_path() / "data");
  if (!installed.empty()) candidates.push_back(installed);
  for (const fs::path& candidate : candidates) {
    place.looked.push_back(candidate);
    if (!holds_a_picture(candidate)) continue;
    place.found = candidate;
    // True only when the place found is the installed path itself.
    place.installed = candidate == installed;
    return place;
  }
  return place;
}

fs::path data_place_player(const fs::path& installed, const char* xdg_data_home, const char* home) {
  fs::path player;
  // A relative XDG_DATA_HOME is ignored, and HOME is used instead.
  if (xdg_data_home && fs::path(xdg_data_home).is_absolute()) player = fs::path(xdg_data_home) / "zuvo";
  else if (home && *home) player = fs::path(home) / ".local" / "share" / "zuvo";
  else return {};
  std::error_code failed;
  fs::create_directories(player, failed);
  if (failed || !fs::is_directory(player)) return {};
  // An error while listing the installed data is kept in `failed`, and the result is then empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(installed, failed)) {
    if (!data_file(entry.path())) continue;
    const fs::path link = player / entry.path().filename();
    std::error_code ignored;  // a link that cannot be made leaves that file missing
    // The old name is removed first because create_symlink fails on a name that already exists;
    // between the two calls the file is briefly missing.
    fs::remove(link, ignored);
    fs::create_symlink(entry.path(), link, ignored);
  }
  return failed ? fs::path{} : player;
}

std::string data_place_missing(const DataPlace& place) {
  std::string text = "zuvo: the game's pictures and sounds are not here. Looked in:\n";
  for (const fs::path& looked : place.looked) text += "  " + looked.string() + "\n";
  text +=
      "Start the game with ./run.sh in the project's directory (it builds the data), or run\n"
      "zuvo in the directory that holds the data (cd build/data && ../zuvo), or install it.\n";
  return text;
}
