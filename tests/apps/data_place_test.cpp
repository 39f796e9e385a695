// Where the zuvo executable plays: the data found in the working directory, beside the
// executable or installed; the player's directory beside installed data; and the executable
// started where there is no data at all, or from the project's root.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "apps/common/data_place.h"
#include "game/assets.h"

namespace {

namespace fs = std::filesystem;

class DataPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            (std::string("zuvo-place-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "empty");
  }
  void TearDown() override { fs::remove_all(root_); }

  // An empty file at `relative` (directories made).
  fs::path put(const std::string& relative) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream{file};
    return file;
  }

  // Every picture and sound of the game in `relative`, as empty files.
  void put_data(const std::string& relative) const {
    for (const PictureAsset& picture : game_pictures) put(relative + "/" + picture.file);
    for (const SoundAsset& sound : game_sounds) put(relative + "/" + sound.file);
  }

  // Runs `executable` in `directory` without a usable display: exit code and what it said.
  static std::pair<int, std::string> start(const fs::path& executable, const fs::path& directory) {
    const std::string command = "cd '" + directory.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none '" +
                                executable.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string said;
    char chunk[256];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe)) said += chunk;
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
  }

  fs::path root_;
};

struct FindCase {
  const char* name;
  const char* working;     // relative to the root
  const char* data;        // holds every picture and sound; null: no such place
  const char* stray;       // one more file, relative to the root; null: none
  const char* executable;  // relative to the root
  const char* found;       // relative to the root; null: nothing found
  bool installed;
  int places_looked;
};

class DataPlaceFind : public DataPlaceTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(DataPlaceFind, LooksInTheWorkingDirectoryBesideTheExecutableAndWhereItIsInstalled) {
  const FindCase& c = GetParam();
  if (c.data) put_data(c.data);
  if (c.stray) put(c.stray);
  const fs::path working = root_ / c.working;
  const DataPlace place = data_place_find(working, root_ / c.executable);
  EXPECT_EQ(place.found, c.found ? root_ / c.found : fs::path{});
  EXPECT_EQ(place.installed, c.installed);
  EXPECT_EQ(place.looked.size(), static_cast<std::size_t>(c.places_looked));
  EXPECT_EQ(place.looked.front(), working);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataPlaceFind,
    ::testing::Values(
        FindCase{"working_directory", "work", "work", nullptr, "build/zuvo", "work", false, 1},
        FindCase{"build_beside", "empty", "build/data", nullptr, "build/zuvo", "build/data", false,
                 2},
        FindCase{"installed", "empty", "usr/share/games/zuvo", nullptr, "usr/lib/games/zuvo/zuvo",
                 "usr/share/games/zuvo", true, 3},
        FindCase{"a_stray_picture_is_not_the_data", "work", "usr/share/games/zuvo",
                 "work/mouse.bmp", "usr/lib/games/zuvo/zuvo", "usr/share/games/zuvo", true, 3},
        FindCase{"a_sound_alone_is_not_the_data", "empty", nullptr, "build/data/musik.wav",
                 "build/zuvo", nullptr, false, 2},
        FindCase{"nowhere", "empty", "elsewhere", nullptr, "usr/lib/games/zuvo/zuvo", nullptr,
                 false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Every picture and sound counts, wherever it stands in the list: the data with any one of
// them left out is no data.
TEST_F(DataPlaceTest, DataShortOfAnyOneAssetIsNotTheData) {
  put_data("build/data");
  std::vector<std::string> files;
  for (const PictureAsset& picture : game_pictures) files.emplace_back(picture.file);
  for (const SoundAsset& sound : game_sounds) files.emplace_back(sound.file);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    fs::remove(root_ / "build/data" / file);
    EXPECT_EQ(data_place_find(root_ / "empty", root_ / "build/zuvo").found, fs::path{});
    put("build/data/" + file);
  }
  EXPECT_EQ(data_place_find(root_ / "empty", root_ / "build/zuvo").found, root_ / "build/data");
}

TEST_F(DataPlaceTest, PlayerDirectoryLinksTheInstalledDataAndKeepsTheRecords) {
  const fs::path installed = root_ / "share/games/zuvo";
  put("share/games/zuvo/typ.bmp");
  put("share/games/zuvo/tot.wav");
  put("share/games/zuvo/notes.txt");
  const fs::path player = root_ / "xdg/zuvo";
  fs::create_directories(player);
  std::ofstream(player / "score") << "1234Abc";
  fs::create_symlink(root_ / "old/typ.bmp", player / "typ.bmp");  // from an older install

  ASSERT_EQ(data_place_player(installed, (root_ / "xdg").c_str(), "/nonexistent"), player);
  EXPECT_EQ(fs::read_symlink(player / "typ.bmp"), installed / "typ.bmp");
  EXPECT_EQ(fs::read_symlink(player / "tot.wav"), installed / "tot.wav");
  EXPECT_FALSE(fs::exists(player / "notes.txt"));
  std::ifstream score(player / "score");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(score), {}), "1234Abc");

  // A relative or empty XDG_DATA_HOME is not used; without a home there is no directory.
  const fs::path home = root_ / "home";
  EXPECT_EQ(data_place_player(installed, "relative", home.c_str()), home / ".local/share/zuvo");
  EXPECT_EQ(data_place_player(installed, "", home.c_str()), home / ".local/share/zuvo");
  EXPECT_TRUE(fs::is_symlink(home / ".local/share/zuvo/typ.bmp"));
  EXPECT_EQ(data_place_player(installed, nullptr, nullptr), fs::path{});
  // Renewing the links leaves nothing else behind.
  ASSERT_EQ(data_place_player(installed, (root_ / "xdg").c_str(), "/nonexistent"), player);
  std::set<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(player))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<fs::path>{"score", "tot.wav", "typ.bmp"}));
}

// The player's directory is the installed data (XDG_DATA_HOME=<prefix>/share/games), or a
// link to it: starting the game twice leaves every picture as it was installed.
TEST_F(DataPlaceTest, ThePlayersDirectoryBeingTheInstalledDataLeavesItUntouched) {
  const fs::path installed = root_ / "share/games/zuvo";
  put("share/games/zuvo/tot.wav");
  std::ofstream(installed / "typ.bmp") << "picture";
  fs::create_directories(root_ / "home/.local/share");
  fs::create_symlink(installed, root_ / "home/.local/share/zuvo");
  const std::string games = (root_ / "share/games").string();
  const struct {
    const char* xdg_data_home;
    fs::path player;
  } starts[] = {{games.c_str(), installed}, {nullptr, root_ / "home/.local/share/zuvo"}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.player);
    for (int twice = 0; twice < 2; ++twice)
      EXPECT_EQ(data_place_player(installed, start.xdg_data_home, (root_ / "home").c_str()),
                start.player);
    EXPECT_FALSE(fs::is_symlink(installed / "typ.bmp"));
    std::ifstream picture(installed / "typ.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(picture), {}), "picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(installed), fs::directory_iterator()), 2);
  }
}

TEST_F(DataPlaceTest, WithoutDataTheExecutableSaysWhereItLookedAndEndsWithOne) {
  const fs::path lonely = root_ / "bin/zuvo";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(fs::path(ZUVO_BINARY_DIR) / "zuvo", lonely);
  const auto [code, said] = start(lonely, root_ / "empty");
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("pictures and sounds are not here"), std::string::npos) << said;
  EXPECT_NE(said.find("  " + (root_ / "empty").string() + "\n"), std::string::npos) << said;
  EXPECT_NE(said.find("  " + (root_ / "bin/data").string() + "\n"), std::string::npos) << said;
  EXPECT_NE(said.find("./run.sh"), std::string::npos) << said;
}

TEST_F(DataPlaceTest, FromAnotherDirectoryTheExecutableFindsTheBuildsData) {
  const fs::path build(ZUVO_BINARY_DIR);
  EXPECT_EQ(data_place_find(root_ / "empty", build / "zuvo").found, build / "data");
  // No display here: getting as far as the display means the data was found.
  const auto [code, said] = start(build / "zuvo", root_ / "empty");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said.find("not here"), std::string::npos) << said;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
  EXPECT_TRUE(fs::is_empty(root_ / "empty")) << "nothing is written where it was started";
}

}  // namespace
