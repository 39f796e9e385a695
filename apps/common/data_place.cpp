// Finding the game's data for the zuvo executable, and the player's directory beside
// installed data.
#include "apps/common/data_place.h"

#include <unistd.h>

#include <algorithm>

#include "game/assets.h"
#include "platform/kernel_files.h"

namespace fs = std::filesystem;

namespace {

// Whether `place` holds the file of every asset of `assets`.
template <typename Asset, std::size_t count>
bool holds_all(const fs::path& place, const Asset (&assets)[count]) {
  std::error_code none;
  return std::all_of(assets, assets + count, [&](const Asset& asset) {
    return fs::is_regular_file(place / asset.file, none);
  });
}

// A place is the data when it holds every picture and every sound: a stray file named like
// one of them does not make a directory the game's data.
bool holds_the_data(const fs::path& place) {
  return holds_all(place, game_pictures) && holds_all(place, game_sounds);
}

// <prefix>/share/games/zuvo for <prefix>/lib/games/zuvo/zuvo; empty for other layouts.
fs::path installed_data(const fs::path& executable) {
  const fs::path games = executable.parent_path();
  if (games.filename() != "zuvo" || games.parent_path().filename() != "games" ||
      games.parent_path().parent_path().filename() != "lib")
    return {};
  return games.parent_path().parent_path().parent_path() / "share" / "games" / "zuvo";
}

// Points `link` at `file`. Made under a name of its own and renamed over the old one, so a
// copy of the game starting at the same moment finds the old link or the new one, never
// none. A link that cannot be made leaves the old one.
void link_renew(const fs::path& file, const fs::path& link) {
  const fs::path made =
      link.parent_path() / ("." + link.filename().string() + ".link-" + std::to_string(::getpid()));
  std::error_code failed;
  fs::remove(made, failed);
  fs::create_symlink(file, made, failed);
  if (!failed) fs::rename(made, link, failed);
  if (failed) fs::remove(made, failed);
}

}  // namespace

bool data_place_file(const fs::path& file) {
  return kernel_data_file(file.filename().string().c_str());
}

DataPlace data_place_find(const fs::path& working, const fs::path& executable) {
  DataPlace place;
  std::vector<fs::path> candidates{working};
  const fs::path installed = executable.empty() ? fs::path{} : installed_data(executable);
  if (!executable.empty()) candidates.push_back(executable.parent_path() / "data");
  if (!installed.empty()) candidates.push_back(installed);
  for (const fs::path& candidate : candidates) {
    place.looked.push_back(candidate);
    if (!holds_the_data(candidate)) continue;
    place.found = candidate;
    place.installed = candidate == installed;
    return place;
  }
  return place;
}

fs::path data_place_player(const fs::path& installed, const char* xdg_data_home, const char* home) {
  fs::path player;
  if (xdg_data_home && fs::path(xdg_data_home).is_absolute())
    player = fs::path(xdg_data_home) / "zuvo";
  else if (home && *home)
    player = fs::path(home) / ".local" / "share" / "zuvo";
  else
    return {};
  std::error_code failed;
  fs::create_directories(player, failed);
  if (failed || !fs::is_directory(player)) return {};
  // The installed data itself (XDG_DATA_HOME=<prefix>/share/games, or the player's
  // directory a link to it) holds the data already; links there would replace each picture
  // with a link to itself.
  if (fs::equivalent(player, installed, failed)) return player;
  for (const fs::directory_entry& entry : fs::directory_iterator(installed, failed))
    if (data_place_file(entry.path())) link_renew(entry.path(), player / entry.path().filename());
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
