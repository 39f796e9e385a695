// The whole game on the headless backend with one platform call of its start-up failing, or
// with data files missing or junk: it must still reach its screens, or end cleanly with exit
// code 0; no crash, no hang. Each case runs in a child process from a fresh working
// directory: menu, a click on "Start Game", some play, then Escape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/fault.h"
#include "platform/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;

constexpr int escape_frame = 40;
// Every flip polls the backend; a game that cannot show frames (no window, no display)
// keeps polling from its menu, and that is as far as it can get.
constexpr int poll_limit = 4000;
constexpr int exit_stuck_in_startup = 3;
constexpr int exit_game_failed = 4;
constexpr int exit_play_not_shown = 5;
constexpr unsigned hang_seconds = 120;  // a safety net only; the cases finish in well under

// The headless backend, watched: past the poll limit the child ends with its verdict.
class SweepBackend final : public HeadlessBackend {
 public:
  SweepBackend() {
    // The pointer goes to the top left corner, then onto "Start Game", and clicks it.
    script_add(1, Event{EventKind::mouse_move, 0, -2000, -2000});
    script_add(2, Event{EventKind::mouse_move, 0, 60, 215});
    script_add(4, Event{EventKind::mouse_button_down, 0, 0, 0});
    script_add(6, Event{EventKind::mouse_button_up, 0, 0, 0});
    script_add(escape_frame, Event{EventKind::key_down, key_escape, 0, 0});
  }
  void present(const std::uint32_t* pixels, int width, int height) override {
    HeadlessBackend::present(pixels, width, height);
    if (game.screen == Screen::play) play_shown_ = true;
  }
  bool play_shown() const { return play_shown_; }
  bool event_poll(Event& out) override {
    if (++polls_ > poll_limit) _exit(game.screen == Screen::startup ? exit_stuck_in_startup : 0);
    return HeadlessBackend::event_poll(out);
  }

 private:
  int polls_ = 0;
  bool play_shown_ = false;
};

// In the child: the game from start to end; exits with its verdict.
[[noreturn]] void game_run(const fs::path& directory, bool play_needed = false) {
  alarm(hang_seconds);
  if (chdir(directory.c_str()) != 0) std::exit(exit_game_failed);
  static SweepBackend backend;
  backend_set(&backend);
  const int code = game_main();
  backend_set(nullptr);
  if (play_needed && !backend.play_shown()) std::exit(exit_play_not_shown);
  std::exit(code == 0 ? 0 : exit_game_failed);
}

const fs::path data_directory = fs::path(ZUVO_BINARY_DIR) / "data";

const std::vector<std::string>& data_files() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const PictureAsset& picture : game_pictures) all.push_back(picture.file);
    for (const SoundAsset& sound : game_sounds) all.push_back(sound.file);
    return all;
  }();
  return names;
}

// A working directory of its own for each case.
class GameDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    fault_reset();
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zuvo-sweep-") + info->name() + "-" + std::to_string(getpid());
    for (char& c : name) c = (c == '/') ? '_' : c;
    directory_ = fs::temp_directory_path() / name;
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  void link_data(const std::string& file) const {
    fs::create_symlink(data_directory / file, directory_ / file);
  }
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(directory_ / file, std::ios::binary) << bytes;
  }
  std::string data_bytes(const std::string& file) const {
    std::ifstream in(data_directory / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path directory_;
};

// The script itself: without faults it reaches play, and Escape ends the game.
TEST_F(GameDirectory, WithoutFaultsTheScriptPlaysAndEscapeEnds) {
  for (const std::string& file : data_files()) link_data(file);
  EXPECT_EXIT(game_run(directory_, true), ::testing::ExitedWithCode(0), "");
}

// ---- One platform call failing -------------------------------------------------------

struct Fault {
  FaultKey operation;
  int skip;   // calls that succeed first
  int count;  // calls that fail then
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault_key_name(fault.operation) << " skip " << fault.skip << " count " << fault.count;
}

// The platform calls the start-up makes (up to the first menu frame), with how many times
// it makes each: every one of them is failed in turn, and each operation also for good.
struct Operation {
  FaultKey name;
  int startup_calls;
};
constexpr Operation startup_operations[] = {
    // Kernel: heaps, the module, the data files.
    {FaultKey::kernel_heap_create, 3},
    {FaultKey::kernel_heap_alloc, 46},
    {FaultKey::kernel_get_module_handle, 1},
    {FaultKey::kernel_create_file, 28},
    {FaultKey::kernel_get_file_size, 28},
    {FaultKey::kernel_read_file, 28},
    {FaultKey::kernel_close_handle, 28},
    {FaultKey::kernel_time_begin_period, 1},
    // Window and libraries.
    {FaultKey::user_register_class, 1},
    {FaultKey::user_create_window, 1},
    {FaultKey::kernel_load_library, 3},
    {FaultKey::kernel_get_proc_address, 3},
    // Display: DirectDraw, the mode, the surfaces and their locks, device contexts, blending.
    {FaultKey::ddraw_create, 1},
    {FaultKey::ddraw_set_cooperative_level, 1},
    {FaultKey::ddraw_set_display_mode, 1},
    {FaultKey::ddraw_create_surface, 26},
    {FaultKey::ddraw_lock, 26},
    {FaultKey::ddraw_get_dc, 2},
    {FaultKey::gdi_create_pen, 1},
    {FaultKey::gdi_create_solid_brush, 1},
    {FaultKey::d3d_create, 1},
    // Input: DirectInput, the keyboard and mouse devices.
    {FaultKey::dinput_create, 1},
    {FaultKey::dinput_set_cooperative_level, 2},
    {FaultKey::dinput_create_device, 2},
    {FaultKey::dinput_set_data_format, 2},
    {FaultKey::dinput_set_property, 1},
    {FaultKey::dinput_acquire, 2},
    {FaultKey::dinput_get_device_state, 1},
    {FaultKey::dinput_get_device_data, 1},
    // Sound: the sound object, its buffers, the music started.
    {FaultKey::dsound_create, 1},
    {FaultKey::dsound_set_cooperative_level, 1},
    {FaultKey::dsound_create_sound_buffer, 4},
    {FaultKey::dsound_buffer_lock, 3},
    {FaultKey::dsound_buffer_stop, 1},
    {FaultKey::dsound_buffer_set_current_position, 1},
    {FaultKey::dsound_buffer_play, 1},
};
// Calls of the frames after start-up, each failed for good.
constexpr FaultKey frame_operations[] = {FaultKey::d3d_begin_scene,    FaultKey::ddraw_blt,
                                         FaultKey::ddraw_blt_fast,     FaultKey::ddraw_flip,
                                         FaultKey::d3d_create_device,  FaultKey::d3d_enum_devices,
                                         FaultKey::kernel_heap_realloc};

std::vector<Fault> faults() {
  std::vector<Fault> all;
  for (const Operation& operation : startup_operations) {
    for (int skip = 0; skip < operation.startup_calls; ++skip)
      all.push_back({operation.name, skip, 1});
    all.push_back({operation.name, 0, 1 << 30});
  }
  for (FaultKey name : frame_operations) all.push_back({name, 0, 1 << 30});
  return all;
}

class FaultSweep : public GameDirectory, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultSweep, GameRunsOnOrEndsCleanly) {
  for (const std::string& file : data_files()) link_data(file);
  const Fault fault = GetParam();
  EXPECT_EXIT(
      {
        fault_fail_next(fault.operation, fault.count, fault.skip);
        game_run(directory_);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string fault_name(const ::testing::TestParamInfo<Fault>& info) {
  std::string name = std::string(fault_key_name(info.param.operation)) + "_" +
                     (info.param.count > 1 ? "always" : "call" + std::to_string(info.param.skip));
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Startup, FaultSweep, ::testing::ValuesIn(faults()), fault_name);

// ---- Data files missing or junk --------------------------------------------------------

enum class Fate { kept, missing, random_bytes, cut_short, header_only };
constexpr Fate junk_fates[] = {Fate::missing, Fate::random_bytes, Fate::cut_short,
                               Fate::header_only};
constexpr const char* fate_names[] = {"kept", "missing", "random_bytes", "cut_short",
                                      "header_only"};

// Which files meet which fate: one file, every file, or each file a fate drawn from a seed.
struct DataCase {
  int file;  // index into data_files(); -1: every file
  Fate fate;
  std::uint32_t seed;  // nonzero: fates drawn for every file, `file` and `fate` unused
};

void PrintTo(const DataCase& data, std::ostream* out) {
  if (data.seed)
    *out << "mixed fates from seed " << data.seed;
  else
    *out << (data.file < 0 ? "every file" : data_files()[data.file]) << " "
         << fate_names[int(data.fate)];
}

class DataFiles : public GameDirectory, public ::testing::WithParamInterface<DataCase> {
 protected:
  // `file` as the fate says: linked, left out, or junk in its place.
  void place(const std::string& file, Fate fate, std::mt19937& random) const {
    const std::string bytes = data_bytes(file);
    switch (fate) {
      case Fate::kept: link_data(file); return;
      case Fate::missing: return;
      case Fate::random_bytes: {
        std::string junk(random() % 4096, '\0');
        for (char& c : junk) c = static_cast<char>(random());
        write(file, junk);
        return;
      }
      case Fate::cut_short: write(file, bytes.substr(0, random() % bytes.size())); return;
      case Fate::header_only:
        write(file, bytes.substr(0, std::min<std::size_t>(bytes.size(), 64)));
        return;
    }
  }
  Fate fate_of(int file, std::mt19937& random) const {
    const DataCase& data = GetParam();
    if (data.seed) return static_cast<Fate>(random() % 5);
    return data.file < 0 || data.file == file ? data.fate : Fate::kept;
  }
};

TEST_P(DataFiles, GameStillRuns) {
  std::mt19937 random(GetParam().seed);
  for (int i = 0; i < static_cast<int>(data_files().size()); ++i)
    place(data_files()[i], fate_of(i, random), random);
  EXPECT_EXIT(game_run(directory_), ::testing::ExitedWithCode(0), "");
}

std::vector<DataCase> data_cases() {
  std::vector<DataCase> cases;
  for (Fate fate : junk_fates) {
    for (int file = -1; file < static_cast<int>(data_files().size()); ++file)
      cases.push_back({file, fate, 0});
  }
  for (std::uint32_t seed = 1; seed <= 8; ++seed) cases.push_back({0, Fate::kept, seed});
  return cases;
}

std::string data_case_name(const ::testing::TestParamInfo<DataCase>& info) {
  const DataCase& data = info.param;
  if (data.seed) return "Mixed" + std::to_string(data.seed);
  std::string name = (data.file < 0 ? std::string("every_file") : data_files()[data.file]) + "_" +
                     fate_names[static_cast<int>(data.fate)];
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Junk, DataFiles, ::testing::ValuesIn(data_cases()), data_case_name);

}  // namespace
