// Saving the best records replaces each file whole: a failed write or close leaves the old
// record, and a process killed at any instant of repeated saves leaves every record file
// absent (before its first save) or a valid 7-byte record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "game/records.h"
#include "game/run_record.h"
#include "game/state.h"
#include "core/text.h"
#include "platform/headless/headless_backend.h"
#include "tests/engine/core/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const record_names[] = {"floor", "Round", "score"};

std::string record_bytes(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);  // little-endian, as the file holds it
  return bytes + "Abc";
}

class RecordSaveTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    game = GameState{};
    const char* const letters[] = {"A", "b", "c"};
    for (int i = 0; i < 3; ++i) string_set(&game.name_letters[i], letters[i]);
    home_ = fs::current_path();
    fs::current_path(path(""));  // the records live in the working directory
  }

  void TearDown() override {
    fs::current_path(home_);
    game = GameState{};
    RuntimeTest::TearDown();
  }

  // A settled run that beats all three records with `value`, saved as the game saves it.
  static void save(std::int32_t value) {
    game.run.settled = 1;
    game.run.score = value;
    game.run.floor_count = static_cast<float>(value);
    game.run.round = value;
    records_save();
  }

  static std::string bytes_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path home_;
};

// The file layer's operation that fails while "floor", the first record saved, is written.
class RecordSaveFault : public RecordSaveTest, public ::testing::WithParamInterface<FaultKey> {};

TEST_P(RecordSaveFault, LeavesTheOldRecordWholeAndNothingBeside) {
  save(1);
  fault_fail_next(GetParam(), 1);
  save(2);
  EXPECT_EQ(bytes_of("floor"), record_bytes(1));
  EXPECT_EQ(bytes_of("Round"), record_bytes(2));
  EXPECT_EQ(bytes_of("score"), record_bytes(2));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

INSTANTIATE_TEST_SUITE_P(WriteOrClose, RecordSaveFault,
                         ::testing::Values(FaultKey::kernel_write_file,
                                           FaultKey::kernel_close_handle));

// A save that fails (made, written or put in place) leaves the game as it was: the session
// shows the record it could not store rather than reading the older file back, and the
// player hears of it once, however many saves fail; a run that cannot be kept likewise.
class SaveLossTold : public RecordSaveFault {
 protected:
  void SetUp() override {
    RecordSaveFault::SetUp();
    backend_set(&backend_);
    run_record_begin();  // no run ended: the records' saves keep no run beside them
  }
  void TearDown() override {
    backend_set(nullptr);
    RecordSaveFault::TearDown();
  }
  HeadlessBackend backend_;
};

// Two failures: a file that cannot be made is emptied in place as a second try.
TEST_P(SaveLossTold, KeepsTheRecordForTheSessionAndTellsOnce) {
  save(1);
  fault_fail_next(GetParam(), 2);
  save(2);
  records_read();
  EXPECT_EQ(game.best_floor.value, 2.0f) << "the session's record, not the file's";
  EXPECT_EQ(bytes_of("floor"), record_bytes(1));
  EXPECT_EQ(game.best_score.value, 2.0f);
  fault_fail_next(GetParam(), 2);
  save(3);
  ASSERT_EQ(backend_.told().size(), 1u);
  EXPECT_NE(backend_.told()[0].find("records cannot be saved"), std::string::npos);

  for (int run = 0; run < 2; ++run) {
    run_record_begin();
    fault_fail_next(GetParam(), 2);
    run_record_end();  // keeps last.run
  }
  ASSERT_EQ(backend_.told().size(), 2u);
  EXPECT_NE(backend_.told()[1].find("runs cannot be kept"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CreateWriteOrClose, SaveLossTold,
                         ::testing::Values(FaultKey::kernel_create_file,
                                           FaultKey::kernel_write_file,
                                           FaultKey::kernel_close_handle));

// Every record file is absent until its first save, then a whole record from some save.
void records_check(bool present[3]) {
  for (int i = 0; i < 3; ++i) {
    const char* name = record_names[i];
    std::error_code none;
    if (!fs::exists(name, none)) {
      EXPECT_FALSE(present[i]) << name << " went away";
      continue;
    }
    present[i] = true;
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 7u) << name;
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    EXPECT_GE(value, 1) << name;
    EXPECT_EQ(bytes.substr(4), "Abc") << name;
  }
}

// The files a killed process wrote are in the page cache, which outlives it: a memory file
// system shows what a disk would, without waiting for the disk at every save.
class KillScratch {
 public:
  KillScratch()
      : dir_((fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::current_path()) /
             ("zuvo-record-kill-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  ~KillScratch() { fs::remove_all(dir_); }

 private:
  fs::path dir_;
};

TEST_F(RecordSaveTest, AKillAtAnyInstantOfRepeatedSavesLeavesEveryRecordWholeOrAbsent) {
  const KillScratch scratch;
  // One save of the three files, timed beside, sets the range of the kill instants.
  fs::create_directory("probe");
  fs::current_path("probe");
  const auto start = std::chrono::steady_clock::now();
  save(1);
  const auto save_time = std::chrono::steady_clock::now() - start;
  fs::current_path("..");
  fs::remove_all("probe");
  const long range_ns = std::max<long>(
      50000, 3 * std::chrono::duration_cast<std::chrono::nanoseconds>(save_time).count());

  std::mt19937 random(15);
  std::uniform_int_distribution<long> instant_ns(0, range_ns);
  bool present[3] = {false, false, false};
  for (int attempt = 0; attempt < 150; ++attempt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);  // a safety net, should the parent be gone
      close(ready[0]);
      if (write(ready[1], "r", 1) != 1) _exit(1);
      for (std::int32_t value = 2;; ++value) save(value);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const long ns = instant_ns(random);
    const timespec pause{0, ns};
    nanosleep(&pause, nullptr);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child saves until it is killed";
    records_check(present);
    if (HasFailure()) return;
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(present[i]) << record_names[i] << " was never saved";
}

}  // namespace
