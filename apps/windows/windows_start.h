// Where zuvo.exe plays: its pictures and sounds are read from the data folder beside it (the
// download unzipped anywhere); its records, runs, settings and F12 pictures go to the
// player's own folder %APPDATA%\Zuvo, which it plays in.
#pragma once
#include <filesystem>

// The player's folder: %APPDATA%\Zuvo (`app_data` is the player's roaming application data
// folder), made when missing. Copies of the game's pictures and sounds that earlier versions
// kept there are removed: the roaming profile follows the player from machine to machine
// and is no place for them. Empty on failure.
std::filesystem::path windows_player_folder(const std::filesystem::path& app_data);
