// Runs kept and played again: the game records every run as last.run and beside each record
// it sets; zuvo --verify passes each, refuses bad files with exit 2 and names the first
// frame that plays differently with exit 1; watching shows the frames the replay tool saw.
#include <sys/wait.h>

#include <cstdlib>

#include "game/run_file.h"
#include "game_replay.h"
#include "run_input.h"

namespace {

using namespace game_replay;

// Moves the pointer onto the Start Game button on frame 1 and clicks on frame 3.
Script start_game() { return Script{}.move_to(1, 130, 230).click(3); }

// Falls out untouched (by frame 134), types "Abc", confirms, returns to the menu, leaves.
Script named_record() {
  return start_game()
      .tap(134, key_a)
      .tap(136, key_b)
      .tap(138, key_c)
      .tap(144, key_enter)
      .tap(150, key_m)
      .down(200, key_escape);
}

// exit_code stays -1 when the process did not end through a normal exit.
struct Command {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class RunsTest : public GameReplay {
 protected:
  // zuvo with `arguments`, started in the working directory with the data.
  Command zuvo(const std::string& arguments) {
    // The command runs in the data directory, and its stdout and stderr go to files there that are
    // read back once it has finished.
    const std::string command = "cd '" + dir_.string() + "' && '" + ZUVO_BINARY_DIR + "/zuvo' " +
                                arguments + " > zuvo.out 2> zuvo.err";
    const int status = std::system(command.c_str());
    return Command{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes("zuvo.out"),
                   file_bytes("zuvo.err")};
  }
  RunBytes run_bytes(const std::string& name) const {
    const std::string bytes = file_bytes(name);
    return RunBytes(bytes.begin(), bytes.end());
  }
  void run_write(const std::string& name, const RunBytes& bytes) const {
    file_write(name, std::string(bytes.begin(), bytes.end()));
  }
  bool exists(const std::string& name) const { return fs::exists(file(name)); }
};

// Reads the first four bytes as a little-endian signed value; bytes 01 02 00 00 give 513. A file
// shorter than four bytes, missing ones included, yields 0. The top byte is widened to 32 unsigned
// bits before the shift by 24, so a high bit lands in the sign of the cast result.
std::int32_t record_value(const std::string& bytes) {
  return bytes.size() >= 4
             ? static_cast<std::int32_t>(
                   static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8 |
                   static_cast<std::uint8_t>(bytes[2]) << 16 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[3])) << 24)
             : 0;
}

TEST_F(RunsTest, BrokenRecordsKeepTheirRunBesideThemAndEachVerifies) {
  ASSERT_EQ(run(named_record(), 400).exit_code, 0);
  // The four-byte value comes first, so everything after it is the name typed in the run.
  ASSERT_EQ(file_bytes("Round").substr(4), "Abc");
  EXPECT_EQ(run_bytes("Round.run"), run_bytes("last.run")) << "the record's run is the last run";
  for (const char* record : {"score", "floor", "Round"}) {
    const std::string run_name = std::string(record) + ".run";
    const std::int32_t value = record_value(file_bytes(record));
    // A run file lies beside a record exactly when that record's value is positive; a zero record
    // is then skipped.
    ASSERT_EQ(exists(run_name), value > 0) << run_name;
    if (value == 0) continue;
    const Command verified = zuvo("--verify " + run_name);
    EXPECT_EQ(verified.exit_code, 0) << run_name << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind("score ", 0), 0u) << verified.out;
  }
  const Command last = zuvo("--verify last.run");
  // Verifying last.run reports the same score and floor that the record files hold, and round 1.
  EXPECT_EQ(last.out, "score " + std::to_string(record_value(file_bytes("score"))) + " floor " +
                          std::to_string(record_value(file_bytes("floor"))) + " round 1\n");
}

// Left alive (unsettled), or ended below every record: only last.run.
TEST_F(RunsTest, RunsThatSetNoRecordAreKeptOnlyAsTheLastRun) {
  ASSERT_EQ(run(start_game().down(60, key_escape), 200).exit_code, 0);
  EXPECT_TRUE(exists("last.run"));
  for (const char* name : {"score.run", "floor.run", "Round.run"})
    EXPECT_FALSE(exists(name)) << name;
  EXPECT_EQ(zuvo("--verify last.run").exit_code, 0);

  const std::string high = std::string("\x0f\x27\0\0Xyz", 7);  // 9999
  // These records are above anything the short run can reach, so the second run, which goes back
  // to the menu and leaves, must write no record run.
  for (const char* record : {"score", "floor", "Round"}) file_write(record, high);
  ASSERT_EQ(run(start_game().tap(150, key_m).down(200, key_escape), 400).exit_code, 0);
  for (const char* name : {"score.run", "floor.run", "Round.run"})
    EXPECT_FALSE(exists(name)) << name;
  EXPECT_EQ(zuvo("--verify last.run").exit_code, 0);
}

// One way to damage a good run file, with the exit code and the text expected from verification.
struct Spoiled {
  const char* what;
  void (*spoil)(RunBytes&);
  int exit_code;
  const char* says;  // on stdout for exit 0 and 1, on stderr for 2
};

// Drops the four trailing checksum bytes, computes the CRC-32 over the rest and appends it low
// byte first. A change made before this call then reaches the check that follows the checksum.
void crc_renew(RunBytes& bytes) {
  bytes.resize(bytes.size() - 4);
  const std::uint32_t crc = crc32_of(bytes.data(), bytes.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

// Re-encoded after a change to what it holds: a well-formed file of another run.
void rewrite(RunBytes& bytes, void (*change)(RunData&)) {
  RunData run;
  // A failed ASSERT here returns only from this helper and leaves the bytes unchanged.
  ASSERT_EQ(run_file_decode(bytes, run), RunFileError::none);
  change(run);
  bytes = run_file_encode(run);
}

// Decodes the input stream into one record per frame so a change can address frame indices, then
// re-encodes both the stream and the file.
void frames_rewrite(RunBytes& bytes, void (*change)(std::vector<InputFrame>&)) {
  RunData run;
  ASSERT_EQ(run_file_decode(bytes, run), RunFileError::none);
  std::vector<InputFrame> frames = run_input_frames(run.input);
  change(frames);
  run.input = run_input_encode(frames);
  bytes = run_file_encode(run);
}

// Exit 2 is for files that are refused before play: damaged, newer, or not a run file. Exit 1 is
// for well-formed files whose replay departs from the recording. Exit 0 with a warning is for a
// run made with other pictures.
const Spoiled spoiled_files[] = {
    {"an input byte changed", [](RunBytes& b) { b[b.size() / 2] ^= 4; }, 2, "damaged"},
    {"cut short", [](RunBytes& b) { b.resize(b.size() - 3); }, 2, "damaged"},
    {"a newer format",
     [](RunBytes& b) {
       b[8] = 2;
       // The checksum is renewed so that the refusal must come from the changed byte itself.
       crc_renew(b);
     },
     2, "newer"},
    {"another kind of file",
     [](RunBytes& b) {
       b.assign({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0});
     },
     2, "not a Zuvo run file"},
    {"the footer's score changed, checksum renewed",
     [](RunBytes& b) { rewrite(b, [](RunData& r) { r.footer.score += 1; }); }, 1,
     "differs from the recording at frame 59\n"},
    {"frame 20's pointer moved, checksum renewed",
     [](RunBytes& b) {
       frames_rewrite(b, [](std::vector<InputFrame>& f) {
         // Moving the pointer from index 20 onwards makes 20 the first differing frame.
         for (std::size_t i = 20; i < f.size(); ++i) f[i].x += 40;
       });
     },
     1, "differs from the recording at frame 20\n"},
    {"Escape a frame early, checksum renewed",
     [](RunBytes& b) { frames_rewrite(b, [](std::vector<InputFrame>& f) { f[58] = f[59]; }); }, 1,
     "differs from the recording at frame 58\n"},
    {"recorded with other pictures",
     [](RunBytes& b) { rewrite(b, [](RunData& r) { r.data_sum ^= 1; }); }, 0,
     "warning: recorded with other pictures"},
};

TEST_F(RunsTest, VerifyRefusesBadFilesAndNamesTheFirstFrameThatDiffers) {
  ASSERT_EQ(run(start_game().down(66, key_escape), 200).exit_code, 0);
  const RunBytes good = run_bytes("last.run");
  RunData run;
  ASSERT_EQ(run_file_decode(good, run), RunFileError::none);
  // The frame numbers in spoiled_files depend on this exact length.
  ASSERT_EQ(run.footer.frames, 60u) << "the fixture's run: 60 frames, Escape in the last";
  for (const Spoiled& spoiled : spoiled_files) {
    RunBytes bytes = good;
    spoiled.spoil(bytes);
    run_write("spoiled.run", bytes);
    const Command verified = zuvo("--verify spoiled.run");
    EXPECT_EQ(verified.exit_code, spoiled.exit_code)
        << spoiled.what << verified.out << verified.err;
    // Refused files (exit 2) report on stderr; verdicts report on stdout.
    const std::string& said = spoiled.exit_code == 2 ? verified.err : verified.out;
    EXPECT_NE(said.find(spoiled.says), std::string::npos) << spoiled.what << ": " << said;
  }
  EXPECT_EQ(zuvo("--verify no-such.run").exit_code, 2);
}

// What is no run file cannot stall or end the game with an error: refused at once, exit 2.
TEST_F(RunsTest, VerifyRefusesWhatIsNoRegularFile) {
  // A directory and an endless device must both be refused with "cannot read" instead of being
  // read.
  for (const char* name : {".", "/dev/zero"}) {
    const Command verified = zuvo(std::string("--verify ") + name);
    EXPECT_EQ(verified.exit_code, 2) << name << verified.err;
    EXPECT_NE(verified.err.find("cannot read"), std::string::npos) << name << verified.err;
  }
}

// A frame limit would end a verification early as if it had passed.
TEST_F(RunsTest, TheReplayToolVerifiesOnlyWholeRuns) {
  // Stopping after 10 frames would leave the run unchecked, so the tool must refuse the option
  // with exit 2.
  const std::string command = std::string("'") + ZUVO_BINARY_DIR + "/zuvo-replay' --verify '" +
                              ZUVO_SOURCE_DIR +
                              "/tests/game/runs/rounds.run' --frames 10 2> /dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Each line holds a frame and its sum, and only the sums are kept, in order. Reading stops at the
// first pair that cannot be read.
std::vector<std::string> sums_of(const fs::path& path) {
  std::vector<std::string> sums;
  std::ifstream in(path);
  for (std::string frame, sum; in >> frame >> sum;) sums.push_back(sum);
  return sums;
}

TEST_F(RunsTest, WatchingShowsTheFramesTheReplayToolShowed) {
  // The game writes one sum per frame. Only the frames shown while the screen is "play" are kept,
  // and watching last.run must show exactly those.
  const Result played = run(named_record(), 400, "--sums '" + file("played.txt").string() + "'");
  std::vector<std::string> play_sums;
  const auto sums = sums_of(file("played.txt"));
  // Bounded by both lengths, so a shorter sums file cannot index past its end.
  for (std::size_t i = 0; i < played.frames.size() && i < sums.size(); ++i) {
    if (played.frames[i].state["screen"] == "play") play_sums.push_back(sums[i]);
  }
  const std::string command = std::string("'") + ZUVO_BINARY_DIR + "/zuvo-replay' --data '" +
                              dir_.string() + "' --watch '" + file("last.run").string() +
                              "' --sums '" + file("watched.txt").string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto watched = sums_of(file("watched.txt"));
  // Requiring more than 100 sums keeps two empty lists from passing as equal.
  ASSERT_GT(watched.size(), 100u);
  EXPECT_EQ(watched, play_sums);
}

}  // namespace
