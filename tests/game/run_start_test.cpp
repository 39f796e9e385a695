// Where a recorded run starts: only in a state the game itself starts runs in. A corpus run's
// start state changed field by field (counters forged, values out of the ranges play keeps
// them in, a generator no seeding leaves) and written out again with a good checksum is
// refused as damaged, never played. Played in this process on the headless backend, in the
// generated data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "core/random.h"
#include "core/text.h"
#include "game/game.h"
#include "game/runs/replay.h"
#include "game/runs/run_state.h"
#include "game/state.h"
#include "platform/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;

RunData corpus_run(const char* name) {
  std::ifstream in(fs::path(ZUVO_SOURCE_DIR) / "tests/game/runs" / name, std::ios::binary);
  const RunBytes bytes{std::istreambuf_iterator<char>(in), {}};
  RunData run;
  EXPECT_EQ(run_file_decode(bytes, run), RunFileError::none) << name;
  return run;
}

// Byte offsets in a written state: the generator's five numbers and two rings, the keys,
// then the last input's pointer and buttons.
constexpr std::size_t state_pointer_x = 5 * 4 + 2 * 17 * 4 + 32;
constexpr std::size_t state_buttons = state_pointer_x + 8;

struct StartCase {
  const char* what;
  const char* run;          // from the corpus: focus.run never seeded, new-run.run seeded
  void (*change)();         // on the game as the start state left it
  std::size_t byte_at = 0;  // or one byte of the written state
  std::uint8_t byte = 0;
};

void random_change(void (*change)(RandomState&)) {
  RandomState random = random_state();
  change(random);
  random_state_set(random);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

const StartCase start_cases[] = {
    {"the generator's position at 5000000", "focus.run",
     [] { random_change([](RandomState& r) { r.pos = 5000000; }); }},
    {"the seeded generator's position at 5000000", "new-run.run",
     [] { random_change([](RandomState& r) { r.pos = 5000000; }); }},
    {"a ring word changed", "new-run.run",
     [] { random_change([](RandomState& r) { r.ring_a[3] ^= 1; }); }},
    {"ring words in a generator never seeded", "focus.run",
     [] { random_change([](RandomState& r) { r.ring_b[0] = 1; }); }},
    {"seeded with no clock seed", "focus.run",
     [] { random_change([](RandomState& r) { r.seeded = 1; }); }},
    {"score 99999 in round 42", "focus.run",
     [] {
       game.run.score = 99999;
       game.run.round = game.run.scroll_speed = 42;
     }},
    {"-3 letters typed", "focus.run", [] { game.run.letters_typed = -3; }},
    {"a later floor look", "focus.run", [] { game.run.floor_sprite = 5; }},
    {"the figure falling", "focus.run", [] { game.player.vy = 3.0f; }},
    {"a floor out of its place", "focus.run", [] { game.floors[2].y += 1; }},
    {"a floor past the right edge", "focus.run", [] { game.floors[0].x = 701; }},
    {"a trail point NaN", "focus.run", [] { game.trail.points[4].x = nan; }},
    {"a trail point below the picture", "focus.run", [] { game.trail.points[8].y = 601.0f; }},
    {"the backdrop infinitely far", "focus.run",
     [] { game.backdrop_offset = std::numeric_limits<float>::infinity(); }},
    {"the lava swayed too far", "focus.run", [] { game.lava_offset_a = -100; }},
    {"a record of half a point", "focus.run", [] { game.best_score.value = 0.5f; }},
    {"a record NaN", "focus.run", [] { game.best_round.value = nan; }},
    {"a letter that is no letter", "focus.run", [] { string_set(&game.name_letters[1], "#"); }},
    {"two letters in one place", "focus.run", [] { string_set(&game.name_letters[0], "Ab"); }},
    {"a figure picture the figure has not", "focus.run", [] { game.figure_sprite = 15; }},
    {"a key latch at 2", "focus.run", [] { game.key_latch = 2; }},
    {"the pointer right of the picture", "focus.run", nullptr, state_pointer_x + 1, 0x40},
    {"buttons no mouse has", "focus.run", nullptr, state_buttons, 8},
};

// The game starts once a process (a second start loses the first one's strings): each
// start in a child of its own, which hands back its bytes through a pipe.
template <typename Play>
std::string in_child(Play play) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string bytes = play();
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t written = write(ends[1], bytes.data() + at, bytes.size() - at);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return bytes;
}

class RunStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    fs::current_path(fs::path(ZUVO_BINARY_DIR) / "data");
  }
  void TearDown() override { fs::current_path(home_); }

  // The run's start state loaded into a started game, changed, and written again; empty
  // when the state did not load.
  static RunBytes start_changed(const RunData& run, const StartCase& start) {
    const std::string written = in_child([&] {
      HeadlessBackend backend;
      backend_set(&backend);
      game_startup();
      RunBytes state;
      if (run_state_load(run.start_state.data(), run.start_state.size())) {
        if (start.change) start.change();
        run_state_write(state);
      }
      game_shutdown();
      return std::string(state.begin(), state.end());
    });
    RunBytes state(written.begin(), written.end());
    EXPECT_FALSE(state.empty()) << start.what << ": the good state did not load";
    if (start.change == nullptr && !state.empty()) state.at(start.byte_at) = start.byte;
    return state;
  }

  // The exit code, and the report after it.
  static int verify(const RunData& run, std::string& report) {
    report = in_child([&] {
      HeadlessBackend backend;
      backend_set(&backend);
      std::string said;
      const int result = run_verify(run_file_encode(run), said);
      return std::to_string(result) + said;
    });
    return report.empty() ? -1 : report[0] - '0';
  }

  fs::path home_;
};

// The test's own way of writing a start state again keeps a good one good.
TEST_F(RunStartTest, AStartStateWrittenAgainStillPlays) {
  for (const char* name : {"focus.run", "new-run.run"}) {
    RunData run = corpus_run(name);
    run.start_state = start_changed(run, StartCase{"unchanged", name, [] {}});
    std::string report;
    EXPECT_EQ(verify(run, report), run_matches) << name << ": " << report;
  }
}

TEST_F(RunStartTest, StatesNoRunStartsInAreRefusedAsDamaged) {
  for (const StartCase& start : start_cases) {
    RunData run = corpus_run(start.run);
    run.start_state = start_changed(run, start);
    std::string report;
    EXPECT_EQ(verify(run, report), run_unreadable) << start.what << ": " << report;
    EXPECT_NE(report.find("damaged"), std::string::npos) << start.what << ": " << report;
  }
}

int fast_told;

// Starting the frame pacer again on every frame made watching slower than play.
TEST_F(RunStartTest, WatchingTellsTheFastForwardKeyOnlyWhenItChanges) {
  const RunData run = corpus_run("focus.run");
  const std::string told = in_child([&] {
    HeadlessBackend backend;
    backend_set(&backend);
    std::string report;
    fast_told = 0;
    const int result = run_watch(
        run_file_encode(run), [](bool) { ++fast_told; }, report);
    return std::to_string(result) + " " + std::to_string(fast_told);
  });
  EXPECT_EQ(told, "0 1") << "exit code and calls: Space is never held, told once at the start";
}

}  // namespace
