// Where zuvo.exe plays: its data is the data folder beside it (the download unzipped
// anywhere), its records and F12 pictures go to the player's own folder %APPDATA%\Zuvo,
// which it plays in (the game reads and writes its working directory).
#pragma once
#include <filesystem>

// The player's folder for `data`: %APPDATA%\Zuvo (`app_data` is the player's roaming
// application data folder), made when missing, with every picture and sound of `data`
// copied in where the copy is missing or differs from the data's (a newer download).
// Empty on failure.
std::filesystem::path windows_player_folder(const std::filesystem::path& data,
                                            const std::filesystem::path& app_data);
