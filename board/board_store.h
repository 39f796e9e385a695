// The board's storage: the schema with its versioned migrations, and every statement the
// server runs, the same text on SQLite and PostgreSQL. Every write is one transaction.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db.h"

struct BoardEntry {
  std::int64_t id = 0;
  std::string name;
  std::int32_t score = 0;
  std::int32_t floor = 0;
  std::int32_t round = 0;
  std::uint32_t frames = 0;
  std::int64_t submitted = 0;  // seconds since 1970, UTC
};

enum class BoardOrder { score, floor, round };
inline constexpr int board_orders = 3;

// Where a page of the board starts: after the entry with this value and id.
struct BoardCursor {
  std::int64_t value = 0;
  std::int64_t id = 0;
};

// A submission waiting for a worker in the shared queue (PostgreSQL).
struct BoardJob {
  std::int64_t id = 0;
  std::string hash;
  std::string name;
  RunBytes file;
  std::int64_t submitted = 0;
};

enum class StoreResult { done, duplicate, failed };

// Every call returns false (or `failed`) when the database does; the caller answers 503.
class BoardStore {
 public:
  explicit BoardStore(DbPool& pool) : pool_(pool) {}

  // Brings the schema to the newest version, one transaction per start, safe with other
  // servers starting on the same database at the same time.
  bool migrate(std::string& error);

  // Stores an accepted run; `entry.id` is set. `duplicate` when its hash is already there.
  StoreResult run_add(BoardEntry& entry, const std::string& hash, const RunBytes& file);
  // The same, on `db` inside a transaction the caller holds.
  static StoreResult run_insert(DbConnection& db, BoardEntry& entry, const std::string& hash,
                                const RunBytes& file);
  bool run_known(const std::string& hash, bool& known);
  bool entry_find(std::int64_t id, std::optional<BoardEntry>& entry);
  bool file_find(std::int64_t id, std::optional<RunBytes>& file);
  // Up to `limit` entries, best first, ties to the earlier submission, after `after`.
  bool board_page(BoardOrder order, int limit, const std::optional<BoardCursor>& after,
                  std::vector<BoardEntry>& page);
  // The entry's place (1 = best) on each board, in BoardOrder's order.
  bool places(const BoardEntry& entry, int (&place)[board_orders]);

  // The shared verification queue. job_add puts a submission in (its own transaction);
  // job_take, inside a transaction on `db` that the caller holds for the verification, takes
  // the oldest job no other server holds (false also when there is none: `job.id` stays 0);
  // job_finish records its verdict there (and with `run_id` the stored run).
  bool job_add(BoardJob& job);
  static bool job_take(DbConnection& db, BoardJob& job);
  static bool job_finish(DbConnection& db, std::int64_t job_id, const std::string& verdict,
                         std::int64_t run_id);
  // A job's verdict once finished (empty while waiting), then the job forgotten.
  bool job_result(std::int64_t job_id, std::string& verdict, std::int64_t& run_id);
  bool job_forget(std::int64_t job_id);
  bool jobs_waiting(std::int64_t& count);
  // Forgets finished jobs submitted before `before` whose submitters never came back.
  bool jobs_sweep(std::int64_t before);

 private:
  DbPool& pool_;
};
