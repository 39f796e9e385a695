// The desktop programs' command line: what each form does before any game starts, and that
// nothing goes further than a failed step (no window without the folder, no folder for a
// run file that cannot be read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/common/desktop_start.h"

namespace {

class ScriptedHost final : public DesktopHost {
 public:
  bool folder_found = true;
  int folders_entered = 0;
  int windows_opened = 0;
  std::string told;

  bool folder_enter() override {
    ++folders_entered;
    return folder_found;
  }
  Backend* window_open(const char*) override {
    ++windows_opened;
    return nullptr;  // no window here: playing stops before the game starts
  }
  void window_paced(bool) override {}
  void tell(const std::string& text) override { told += text; }
  std::string executable() override { return "zuvo"; }
};

struct CommandCase {
  const char* what;
  std::vector<std::string> arguments;  // after the program's name
  bool folder_found;
  int exit_code;
  const char* printed;  // found on standard output; null: nothing printed
  const char* told;     // found in what the player is told; null: nothing told
  int folders_entered, windows_opened;
};

const CommandCase command_cases[] = {
    {"help", {"--help"}, true, 0, "usage: zuvo", nullptr, 0, 0},
    {"unknown option", {"--fly"}, true, 2, nullptr, "usage: zuvo", 0, 0},
    {"verify without a file", {"--verify"}, true, 2, nullptr, "usage: zuvo", 0, 0},
    {"two files", {"--verify", "a.run", "b.run"}, true, 2, nullptr, "usage: zuvo", 0, 0},
    {"help with more", {"--help", "x"}, true, 2, nullptr, "usage: zuvo", 0, 0},
    {"a board for verifying", {"--verify", "a.run", "--board", "http://b"}, true, 2, nullptr,
     "usage: zuvo", 0, 0},
    {"a board given twice", {"--board", "http://b", "--board", "http://c"}, true, 2, nullptr,
     "usage: zuvo", 0, 0},
    {"a run that cannot be read", {"--verify", "no-such.run"}, true, 2, nullptr,
     "zuvo: cannot read no-such.run\n", 0, 0},
    {"watching one", {"--watch", "no-such.run"}, true, 2, nullptr, "cannot read", 0, 0},
    {"play without the data", {}, false, 1, nullptr, nullptr, 1, 0},
    {"play without a window", {}, true, 1, nullptr, nullptr, 1, 1},
};

TEST(DesktopStart, EachCommandLineDoesItsPartAndStopsAtTheFirstFailure) {
  for (const CommandCase& c : command_cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    host.folder_found = c.folder_found;
    std::vector<std::string> arguments{"zuvo"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ::testing::internal::CaptureStdout();
    const int exit_code = desktop_main(arguments, host);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit_code, c.exit_code);
    if (c.printed)
      EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    else
      EXPECT_EQ(printed, "");
    if (c.told)
      EXPECT_NE(host.told.find(c.told), std::string::npos) << host.told;
    else
      EXPECT_EQ(host.told, "");
    EXPECT_EQ(host.folders_entered, c.folders_entered);
    EXPECT_EQ(host.windows_opened, c.windows_opened);
  }
}

}  // namespace
