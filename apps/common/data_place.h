// Where the zuvo executable plays: the game reads its pictures and sounds from, and writes
// its records to, its working directory; started elsewhere (from the project's root, from
// a menu), the executable finds its data first. Part of the executable's start-up only: the
// game itself keeps playing wherever it is started.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct DataPlace {
  std::filesystem::path found;                // empty: no data anywhere
  bool installed = false;                     // the shared, read-only installed data
  std::vector<std::filesystem::path> looked;  // every place tried, in order
};

// Looks, in order, in `working` (the working directory), in the `data` directory beside
// `executable` (a build: build/zuvo and build/data) and, for an executable installed as
// <prefix>/lib/games/zuvo/zuvo, in <prefix>/share/games/zuvo. A place counts when it holds
// all of the game's pictures and sounds. An empty `executable` (unknown) skips the last two.
DataPlace data_place_find(const std::filesystem::path& working,
                          const std::filesystem::path& executable);

// Whether `file` is one of the game's pictures and sounds (not a record or an F12 picture).
bool data_place_file(const std::filesystem::path& file);

// The player's own directory for playing from installed data: $XDG_DATA_HOME/zuvo when
// `xdg_data_home` is an absolute path, else $HOME/.local/share/zuvo. Made when missing, with
// links to the installed pictures and sounds made or renewed (the records and F12 pictures
// stay the player's). When that directory is the installed data itself, it is left as it is.
// Empty on failure (no home, a directory that cannot be made).
std::filesystem::path data_place_player(const std::filesystem::path& installed,
                                        const char* xdg_data_home, const char* home);

// What to tell a player when no place held the data: where it looked and how to start.
std::string data_place_missing(const DataPlace& place);
