// The board's storage on a real database: SQLite in a scratch file always, and the
// PostgreSQL named by ZUVO_BOARD_TEST_POSTGRES when set (tests/board/test.sh starts one):
// migrations, the order of the boards with their ties, keyset paging, duplicates, jobs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/board_store.h"

namespace {

struct StoreCase {
  const char* label;
  std::string database;
};

std::vector<StoreCase> store_cases() {
  // Static, so every call names the same scratch file. The process id keeps test runs apart.
  static const std::string sqlite = (std::filesystem::temp_directory_path() /
                                     ("board_store_test_" + std::to_string(getpid()) + ".sqlite"))
                                        .string();
  std::vector<StoreCase> cases{{"sqlite", sqlite}};
  // PostgreSQL is tested only when the variable is set, and SQLite always.
  if (const char* postgres = std::getenv("ZUVO_BOARD_TEST_POSTGRES"))
    cases.push_back({"postgres", postgres});
  return cases;
}

class BoardStoreTest : public testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override {
    const std::string& database = GetParam().database;
    // The SQLite file and its -wal and -shm side files are removed, so each test starts on a new
    // database.
    if (!db_is_postgres(database)) {
      for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(database + end);
    }
    std::string error;
    ASSERT_TRUE(pool.open(database, 2, error)) << error;
    ASSERT_TRUE(store.migrate(error)) << error;
    // The PostgreSQL database outlives each test, so both tables are emptied after migrating.
    if (db_is_postgres(database)) {
      ASSERT_TRUE(pool.lease()->script("TRUNCATE runs, jobs"));
    }
  }

  // Stores a run with these values under a hash of its own; the ids follow the order of
  // the calls, as submissions do.
  std::int64_t add(std::int32_t score, std::int32_t floor, std::int32_t round) {
    // The id goes in as 0, and run_add fills it in, which is what add returns. A fresh hash per
    // call keeps any of these runs from being a duplicate.
    BoardEntry entry{0, "Abc", score, floor, round, 100, 1700000000};
    const std::string hash = "hash" + std::to_string(++added);
    EXPECT_EQ(store.run_add(entry, hash, RunBytes{1, 2, 3}), StoreResult::done);
    return entry.id;
  }

  // The whole board in `order`, read `limit` entries a page.
  std::vector<std::int64_t> paged(BoardOrder order, int limit) {
    // Keyset paging: each next page starts after the last entry's value in the order's column and
    // its id. A page shorter than the limit ends the loop, so with 5 entries and limit 5 one more,
    // empty page is read.
    std::vector<std::int64_t> ids;
    std::optional<BoardCursor> after;
    for (;;) {
      std::vector<BoardEntry> page;
      EXPECT_TRUE(store.board_page(order, limit, after, page));
      for (const BoardEntry& entry : page) ids.push_back(entry.id);
      if (static_cast<int>(page.size()) < limit) return ids;
      const BoardEntry& last = page.back();
      const std::int32_t values[] = {last.score, last.floor, last.round};
      // values is indexed by the order cast to int, in the same score, floor, round order as
      // place[0..2] below.
      after = BoardCursor{values[static_cast<int>(order)], last.id};
    }
  }

  DbPool pool;
  BoardStore store{pool};
  int added = 0;
};

// A higher value ranks first on every board, and ties go to the lower id. By score: b and e (70),
// a and c (50), then d. By floor: c (9), then a, b, d (3), then e. By round: a, c, d, e (2) before
// b (1). So a is third by score, second by floor and first by round.
TEST_P(BoardStoreTest, BoardsAreBestFirstWithTiesToTheEarlierSubmission) {
  const std::int64_t a = add(50, 3, 2), b = add(70, 3, 1), c = add(50, 9, 2), d = add(10, 3, 2),
                     e = add(70, 1, 2);
  const std::vector<std::int64_t> by_score{b, e, a, c, d}, by_floor{c, a, b, d, e},
      by_round{a, c, d, e, b};
  const std::pair<BoardOrder, std::vector<std::int64_t>> boards[] = {
      {BoardOrder::score, by_score}, {BoardOrder::floor, by_floor}, {BoardOrder::round, by_round}};
  for (const auto& [order, expected] : boards) {
    for (const int limit : {1, 2, 3, 5, 100}) {
      EXPECT_EQ(paged(order, limit), expected) << "order " << int(order) << " limit " << limit;
    }
  }
  int place[board_orders];
  std::optional<BoardEntry> found;
  ASSERT_TRUE(store.entry_find(a, found) && found);
  ASSERT_TRUE(store.places(*found, place));
  EXPECT_EQ(place[0], 3);
  EXPECT_EQ(place[1], 2);
  EXPECT_EQ(place[2], 1);
}

TEST_P(BoardStoreTest, PagingStaysStableWhileRunsAreAdded) {
  // Scores 100 down to 50; the first page holds 100, 90 and 80.
  for (int run = 0; run < 6; ++run) add(100 - run * 10, 0, 1);  // 100, 90, ..., 50
  std::vector<BoardEntry> first;
  ASSERT_TRUE(store.board_page(BoardOrder::score, 3, std::nullopt, first));
  // The cursor (80, its id) carries the position, so 95 is not read again and the second page
  // gives 70, 60, 50 and the new 10.
  add(95, 0, 1);  // lands on the page already read: the next page neither repeats nor skips
  add(10, 0, 1);
  std::vector<BoardEntry> second;
  ASSERT_TRUE(store.board_page(BoardOrder::score, 10,
                               BoardCursor{first.back().score, first.back().id}, second));
  std::vector<std::int32_t> scores;
  for (const BoardEntry& entry : second) scores.push_back(entry.score);
  EXPECT_EQ(scores, (std::vector<std::int32_t>{70, 60, 50, 10}));
}

TEST_P(BoardStoreTest, AFileIsStoredOnceAndReadBackWhole) {
  BoardEntry entry{0, "Zed", 5, 6, 7, 8, 1700000001};
  const RunBytes file{0, 255, 0x5c, 'x', 0};  // bytes a text path would mangle
  ASSERT_EQ(store.run_add(entry, "same", file), StoreResult::done);
  BoardEntry again = entry;
  // The same hash a second time is refused as a duplicate.
  EXPECT_EQ(store.run_add(again, "same", file), StoreResult::duplicate);
  bool known = false;
  ASSERT_TRUE(store.run_known("same", known));
  EXPECT_TRUE(known);
  std::optional<RunBytes> read;
  ASSERT_TRUE(store.file_find(entry.id, read));
  EXPECT_EQ(read, file);
  std::optional<BoardEntry> found;
  ASSERT_TRUE(store.entry_find(entry.id, found));
  EXPECT_EQ(found->name, "Zed");
  EXPECT_EQ(found->submitted, 1700000001);
  // An unknown id still succeeds but leaves found empty.
  ASSERT_TRUE(store.entry_find(entry.id + 1, found));
  EXPECT_FALSE(found);
}

TEST_P(BoardStoreTest, AJobIsTakenOnceAndItsVerdictReadBack) {
  if (!pool.postgres()) GTEST_SKIP() << "the shared queue is for many servers on PostgreSQL";
  BoardJob job{0, "h", "Abc", RunBytes{9, 9}, 1700000002};
  ASSERT_TRUE(store.job_add(job));
  auto db = pool.lease();
  BoardJob taken;
  ASSERT_TRUE(db->exec("BEGIN", {}));
  ASSERT_TRUE(BoardStore::job_take(*db, taken));
  EXPECT_EQ(taken.id, job.id);
  EXPECT_EQ(taken.file, job.file);
  BoardJob other;  // what another server's dispatcher sees meanwhile
  // While the first transaction holds the job, a second connection gets nothing and leaves
  // other.id at 0.
  EXPECT_FALSE(BoardStore::job_take(*pool.lease(), other));
  EXPECT_EQ(other.id, 0);
  // The verdict is written inside the same transaction as the take, and COMMIT makes both visible.
  ASSERT_TRUE(BoardStore::job_finish(*db, taken.id, "damaged 0 0 0 0\n", 0));
  ASSERT_TRUE(db->exec("COMMIT", {}));
  std::int64_t waiting = -1;
  ASSERT_TRUE(store.jobs_waiting(waiting));
  EXPECT_EQ(waiting, 0);
  std::string verdict;
  std::int64_t run_id = -1;
  ASSERT_TRUE(store.job_result(job.id, verdict, run_id));
  EXPECT_EQ(verdict, "damaged 0 0 0 0\n");
}

TEST_P(BoardStoreTest, MigratingAgainChangesNothing) {
  add(1, 1, 1);
  std::string error;
  // Migrating again on a migrated database succeeds and keeps the row already stored.
  ASSERT_TRUE(store.migrate(error)) << error;
  std::vector<BoardEntry> page;
  ASSERT_TRUE(store.board_page(BoardOrder::score, 10, std::nullopt, page));
  EXPECT_EQ(page.size(), 1u);
}

// Each database's label becomes its test instance name.
INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreTest, testing::ValuesIn(store_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
