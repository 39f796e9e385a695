// zuvo.exe: reads the data beside itself, plays in the player's folder %APPDATA%\Zuvo on the
// Win32 backend (where that folder cannot be made, keeping nothing), or watches, verifies or
// submits a run (the command line of apps/common). A Windows
// program has no console of its own: started from a command prompt it writes to the
// prompt's; started from Explorer, what cannot go on is told in a message box.
#include <windows.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/data_place.h"
#include "apps/common/desktop_start.h"
#include "apps/windows/windows_start.h"
#include "platform/kernel_files.h"
#include "platform/win32/win32_backend.h"

namespace fs = std::filesystem;

namespace {

std::string utf8_of(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

std::wstring wide_of(const std::string& utf8) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (count <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), count);
  wide.pop_back();
  return wide;
}

std::vector<std::string> arguments_read() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i) arguments.push_back(utf8_of(wide[i]));
  LocalFree(wide);
  return arguments;
}

bool handle_given(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Output already redirected (to a file, a pipe) stays there; otherwise the output goes to
// the console of the command prompt that started the program, when there is one. True when
// the program's messages reach someone there.
bool console_take() {
  if (handle_given(STD_OUTPUT_HANDLE) && handle_given(STD_ERROR_HANDLE)) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  if (!handle_given(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (!handle_given(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
  return true;
}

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

std::string utf8_path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The player's settings, beside the records in the player's folder.
constexpr const char* settings_file = "settings";

class WindowsHost final : public DesktopHost {
 public:
  explicit WindowsHost(bool console) : console_(console) {}

  bool folder_enter() override {
    const fs::path executable = executable_path();
    const DataPlace place = data_place_find(executable.parent_path() / "data", executable);
    if (place.found.empty()) {
      tell(
          "The game's pictures and sounds are not in the data folder beside zuvo.exe.\n"
          "Unzip the whole download and start zuvo.exe where it was unzipped.\n");
      return false;
    }
    kernel_data_folder_set(utf8_path(place.found).c_str());
    const fs::path player = windows_player_folder(app_data_folder());
    if (!player.empty() && SetCurrentDirectoryW(player.c_str())) return true;
    // Without a folder of the player's own the game plays all the same, keeping nothing.
    keeps_nothing_ = true;
    kernel_file_writes_refuse(true);
    return true;
  }

  Backend* window_open(const char* shown) override {
    if (!window_) {
      window_ = std::make_unique<Win32Backend>();
      if (window_->usable() && std::strcmp(shown, "game") == 0) game_window_start();
    }
    if (window_->usable()) return window_.get();
    tell(std::string("The window to show the ") + shown + " in cannot be made.\n");
    return nullptr;
  }

  void window_paced(bool paced) override { window_->pacing_set(paced); }

  std::string executable() override { return utf8_path(executable_path()); }

  void tell(const std::string& text) override {
    if (console_)
      std::fputs(text.c_str(), stderr);
    else
      MessageBoxW(nullptr, wide_of(text).c_str(), L"Zuvo", MB_OK | MB_ICONERROR);
  }

 private:
  // The game's window plays by the player's settings, or says that nothing is kept.
  void game_window_start() {
    if (!keeps_nothing_) {
      window_->settings_use(settings_file);
      return;
    }
    window_->player_tell(
        "the folder for the records, %APPDATA%\\Zuvo, cannot be made: this game keeps no "
        "records, runs or settings.");
  }

  bool console_;
  bool keeps_nothing_ = false;
  std::unique_ptr<Win32Backend> window_;
};

}  // namespace

int main() {
  WindowsHost host(console_take());
  const int exit_code = desktop_main(arguments_read(), host);
  std::fflush(stdout);
  std::fflush(stderr);
  return exit_code;
}
