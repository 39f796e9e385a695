// The player's settings file: known keys read, bad values left at their defaults with a
// warning each, unknown lines and comments kept through a save, the file replaced whole; and
// a window kept off every present monitor brought back onto the main one.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Every known key appears once. window takes four integers in the order x, y, width, height, and a
// negative x is accepted. yes, no, whole and largest are the words the parser reads.
TEST(SettingsTest, ReadsTheKnownKeys) {
  std::vector<std::string> warnings;
  const Settings s = settings_parse(
      "full_screen = no\nwindow = -1280 40 1024 768\nmonitor = 1\nvolume = 7\nmute = yes\n"
      "scale = whole\n",
      warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(s.full_screen);
  ASSERT_TRUE(s.window_known);
  EXPECT_EQ(s.window.x, -1280);
  EXPECT_EQ(s.window.y, 40);
  EXPECT_EQ(s.window.width, 1024);
  EXPECT_EQ(s.window.height, 768);
  EXPECT_EQ(s.monitor, 1);
  EXPECT_EQ(s.volume, 7);
  EXPECT_TRUE(s.muted);
  EXPECT_TRUE(s.whole_scales);
}

// Each line is parsed on its own, so it must give exactly one warning and leave every field at its
// default: full screen on, no window, monitor 0, volume -1, not muted, largest scale. window needs
// exactly four numbers with a non-zero width. volume 11 and 5.5 are refused where 7 was read. mute
// refuses 1.
TEST(SettingsTest, BadValuesKeepTheDefaultsAndWarnOnceEach) {
  const char* const bad[] = {"full_screen = maybe",
                             "window = 1 2 3",
                             "window = 0 0 0 600",
                             "window = 0 0 800 600 9",
                             "monitor = -1",
                             "monitor = one",
                             "volume = 11",
                             "volume = 5.5",
                             "mute = 1",
                             "scale = 2x"};
  for (const char* line : bad) {
    std::vector<std::string> warnings;
    const Settings s = settings_parse(std::string(line) + "\n", warnings);
    EXPECT_EQ(warnings.size(), 1u) << line;
    EXPECT_TRUE(s.full_screen) << line;
    EXPECT_FALSE(s.window_known) << line;
    EXPECT_EQ(s.monitor, 0) << line;
    EXPECT_EQ(s.volume, -1) << line;
    EXPECT_FALSE(s.muted) << line;
    EXPECT_FALSE(s.whole_scales) << line;
  }
}

// The input holds a CRLF comment, an unknown key, a blank line and a bad volume, which gives the
// one warning. Saving drops the CR, keeps every line in place with its new value, and appends the
// known keys the file lacked in this order: window, monitor, mute, scale. Reading that text back
// gives no warning and the same text again.
TEST(SettingsTest, UnknownLinesStayAndValuesChangeInPlace) {
  std::vector<std::string> warnings;
  Settings s = settings_parse(
      "# mine\r\ncolour = blue\nfull_screen = yes\n\nvolume = oops\nfuture = 1 2 3\n", warnings);
  EXPECT_EQ(warnings.size(), 1u);
  s.full_screen = false;
  s.window_known = true;
  s.window = {10, 20, 800, 600};
  s.volume = 4;
  EXPECT_EQ(settings_text(s),
            "# mine\ncolour = blue\nfull_screen = no\n\nvolume = 4\nfuture = 1 2 3\n"
            "window = 10 20 800 600\nmonitor = 0\nmute = no\nscale = largest\n");
  std::vector<std::string> again;
  const Settings read = settings_parse(settings_text(s), again);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(settings_text(read), settings_text(s));
}

// The folder is named by process id, so runs at the same time use separate folders. Loading a
// missing file gives the defaults. After the save only the settings file is in the folder. Saving
// into a folder that does not exist returns false.
TEST(SettingsTest, SavedWholeAndReadBack) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zuvo_settings_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings").string();
  Settings missing = settings_load(path.c_str());
  EXPECT_TRUE(missing.full_screen);
  missing.full_screen = false;
  missing.volume = 3;
  ASSERT_TRUE(settings_save(missing, path.c_str()));
  const Settings read = settings_load(path.c_str());
  EXPECT_FALSE(read.full_screen);
  EXPECT_EQ(read.volume, 3);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing left beside it";
  EXPECT_FALSE(settings_save(read, (dir / "no" / "settings").string().c_str()));
  std::filesystem::remove_all(dir);
}

struct PlaceCase {
  const char* name;
  SettingsArea window;
  SettingsArea expected;
};

// A main monitor of 1920 x 1080 and a second one to its left.
const std::vector<SettingsArea> monitors = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};

// A window showing 120 by 80 pixels on the main monitor stays where it is, but one showing only 20
// columns is centred on the main monitor: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. A
// window larger than the main monitor takes the main monitor's whole area at 0, 0.
TEST(SettingsTest, AWindowOffEveryMonitorComesBackOnTheMainOne) {
  const PlaceCase cases[] = {
      {"on the main monitor", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"on the second monitor", {-1200, 50, 800, 600}, {-1200, 50, 800, 600}},
      {"mostly off but reachable", {1800, 1000, 800, 600}, {1800, 1000, 800, 600}},
      {"a sliver showing", {1900, 100, 800, 600}, {560, 240, 800, 600}},
      {"on a monitor gone", {3000, 0, 800, 600}, {560, 240, 800, 600}},
      {"above every monitor", {0, -700, 800, 600}, {560, 240, 800, 600}},
      {"larger than the main one", {5000, 5000, 2560, 1440}, {0, 0, 1920, 1080}},
  };
  for (const PlaceCase& c : cases) {
    const SettingsArea placed = settings_window_place(c.window, monitors);
    EXPECT_EQ(placed.x, c.expected.x) << c.name;
    EXPECT_EQ(placed.y, c.expected.y) << c.name;
    EXPECT_EQ(placed.width, c.expected.width) << c.name;
    EXPECT_EQ(placed.height, c.expected.height) << c.name;
  }
}
}  // namespace
