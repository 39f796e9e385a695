// Where the zuvo executable plays: the data found in the working directory, beside the
// executable or installed; the player's directory beside installed data; and the executable
// started where there is no data at all, or from the project's root.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/desktop/data_place.h"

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
  const char* picture;     // the one picture there is, relative to the root; null: none
  const char* executable;  // relative to the root
  const char* found;       // relative to the root; null: nothing found
  bool installed;
  int places_looked;
};

class DataPlaceFind : public DataPlaceTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(DataPlaceFind, LooksInTheWorkingDirectoryBesideTheExecutableAndWhereItIsInstalled) {
  const FindCase& c = GetParam();
  if (c.picture) put(c.picture);
  const fs::path working = std::string(c.name) == "working_directory" ? root_ / "work" : root_ / "empty";
  const DataPlace place = data_place_find(working, root_ / c.executable);
  EXPECT_EQ(place.found, c.found ? root_ / c.found : fs::path{});
  EXPECT_EQ(place.installed, c.installed);
  EXPECT_EQ(place.looked.size(), static_cast<std::size_t>(c.places_looked));
  EXPECT_EQ(place.looked.front(), working);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataPlaceFind,
    ::testing::Values(
        FindCase{"working_directory", "work/typ.bmp", "build/zuvo", "work", false, 1},
        FindCase{"build_beside", "build/data/hintergrund.bmp", "build/zuvo", "build/data", false, 2},
        FindCase{"installed", "usr/share/games/zuvo/mouse.bmp", "usr/lib/games/zuvo/zuvo",
                 "usr/share/games/zuvo", true, 3},
        FindCase{"sounds_alone_are_not_the_data", "build/data/musik.wav", "build/zuvo", nullptr, false, 2},
        FindCase{"nowhere", "elsewhere/typ.bmp", "usr/lib/games/zuvo/zuvo", nullptr, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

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
