// The player's folder made and kept up to date with the data beside the executable.
#include "apps/windows/windows_start.h"

#include "apps/desktop/data_place.h"

namespace fs = std::filesystem;

namespace {
// Windows gives no link without the developer mode, so the data is copied, once per change.
bool copy_current(const fs::path& from, const fs::path& to) {
  std::error_code failed;
  if (fs::exists(to, failed) && fs::file_size(to, failed) == fs::file_size(from, failed) &&
      fs::last_write_time(to, failed) == fs::last_write_time(from, failed) && !failed)
    return true;
  failed.clear();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed);
  if (!failed) fs::last_write_time(to, fs::last_write_time(from, failed), failed);
  return !failed;
}
}  // namespace

fs::path windows_player_folder(const fs::path& data, const fs::path& app_data) {
  if (app_data.empty() || !app_data.is_absolute()) return {};
  const fs::path player = app_data / "Zuvo";
  std::error_code failed;
  fs::create_directories(player, failed);
  if (failed || !fs::is_directory(player)) return {};
  for (const fs::directory_entry& entry : fs::directory_iterator(data, failed))
    if (data_place_file(entry.path()) &&
        !copy_current(entry.path(), player / entry.path().filename()))
      return {};
  return failed ? fs::path{} : player;
}
