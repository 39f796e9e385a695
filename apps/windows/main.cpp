// zuvo.exe: finds the data beside itself, plays in the player's folder %APPDATA%\Zuvo on
// the Win32 backend (or, where that folder cannot be made, in the data folder, keeping
// nothing), sending each run that sets a record to the board configured (--board URL or
// ZUVO_BOARD), if any; or, with --submit FILE, sends a run to a board. Started from
// Explorer, it has no console: what cannot go on is told in a message box.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/desktop/board_client.h"
#include "apps/desktop/data_place.h"
#include "apps/windows/windows_start.h"
#include "game/game.h"
#include "platform/kernel_files.h"
#include "platform/win32/win32_backend.h"

namespace fs = std::filesystem;

namespace {

void player_tell(const wchar_t* text) { MessageBoxW(nullptr, text, L"Zuvo", MB_OK | MB_ICONERROR); }

fs::path executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return fs::path(path.substr(0, length));
    path.resize(path.size() * 2);
  }
}

fs::path app_data_folder() {
  PWSTR found = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &found))) folder = found;
  CoTaskMemFree(found);
  return folder;
}

enum class PlayFolder { none, player, data_only };

// Moves into the player's folder or, where that cannot be made or filled, into the data
// folder to play there keeping nothing; none (the player told why) without the data.
PlayFolder folder_enter() {
  const fs::path executable = executable_path();
  const DataPlace place = data_place_find(executable.parent_path() / "data", executable);
  if (place.found.empty()) {
    player_tell(
        L"The game's pictures and sounds are not in the data folder beside zuvo.exe.\n"
        L"Unzip the whole download and start zuvo.exe where it was unzipped.");
    return PlayFolder::none;
  }
  const fs::path player = windows_player_folder(place.found, app_data_folder());
  if (!player.empty() && SetCurrentDirectoryW(player.c_str())) return PlayFolder::player;
  if (SetCurrentDirectoryW(place.found.c_str())) return PlayFolder::data_only;
  player_tell(L"The data folder beside zuvo.exe cannot be opened.");
  return PlayFolder::none;
}

// --submit FILE [--board URL] [--name NAME]: the answer in the console zuvo.exe was started
// from, if any (a Windows program has none of its own).
int run_submit(int argc, char** argv) {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
  const char* board_option = nullptr;
  std::string name;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--board") == 0) board_option = argv[i + 1];
    if (std::strcmp(argv[i], "--name") == 0) name = argv[i + 1];
  }
  const BoardSent sent = board_submit_file(argv[2], board_configured(board_option), name);
  std::fputs(sent.text.c_str(), sent.exit_code == 2 ? stderr : stdout);
  return sent.exit_code;
}

// The player's settings, beside the records in the player's folder.
constexpr const char* settings_file = "settings";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--submit") == 0) return run_submit(argc, argv);
  const char* board_option = argc == 3 && std::strcmp(argv[1], "--board") == 0 ? argv[2] : nullptr;
  const std::string board = board_configured(board_option);
  const PlayFolder folder = folder_enter();
  if (folder == PlayFolder::none) return 1;
  const std::u8string executable = executable_path().u8string();  // the board client's UTF-8
  if (!board.empty() && folder == PlayFolder::player)
    board_send_records(std::string(executable.begin(), executable.end()), board);
  Win32Backend backend;
  if (!backend.usable()) {
    player_tell(L"The game's window cannot be made.");
    return 1;
  }
  if (folder == PlayFolder::player) {
    backend.settings_use(settings_file);
  } else {
    kernel_file_writes_refuse(true);
    backend.player_tell(
        "the folder for the records, %APPDATA%\\Zuvo, cannot be made or filled: this game "
        "keeps no records, runs or settings.");
  }
  backend_set(&backend);
  const int exit_code = game_main();
  backend_set(nullptr);
  return exit_code;
}
