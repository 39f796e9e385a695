// The player's folder made, and kept free of the game's own data.
#include "apps/windows/windows_start.h"

#include "game/assets.h"

namespace fs = std::filesystem;

namespace {
template <typename Asset, std::size_t count>
void copies_remove(const fs::path& player, const Asset (&assets)[count]) {
  std::error_code ignored;  // one left behind costs room, nothing more
  for (const Asset& asset : assets) fs::remove(player / asset.file, ignored);
}
}  // namespace

fs::path windows_player_folder(const fs::path& app_data) {
  if (app_data.empty() || !app_data.is_absolute()) return {};
  const fs::path player = app_data / "Zuvo";
  std::error_code failed;
  fs::create_directories(player, failed);
  if (failed || !fs::is_directory(player)) return {};
  copies_remove(player, game_pictures);
  copies_remove(player, game_sounds);
  return player;
}
