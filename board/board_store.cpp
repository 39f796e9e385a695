// The board's schema and statements.
#include "board_store.h"

#include <string_view>

namespace {

// The schema's versions in order; each is applied once, in the transaction of the start
// that finds the database older. The two dialects differ only in the words {id} and {blob}.
constexpr const char* migrations[] = {
    R"(CREATE TABLE runs (
         id {id},
         hash TEXT NOT NULL UNIQUE,
         name TEXT NOT NULL,
         score INTEGER NOT NULL,
         floor INTEGER NOT NULL,
         round INTEGER NOT NULL,
         frames INTEGER NOT NULL,
         submitted BIGINT NOT NULL,
         file {blob} NOT NULL);
       CREATE INDEX runs_by_score ON runs (score DESC, id);
       CREATE INDEX runs_by_floor ON runs (floor DESC, id);
       CREATE INDEX runs_by_round ON runs (round DESC, id);
       CREATE TABLE jobs (
         id {id},
         hash TEXT NOT NULL,
         name TEXT NOT NULL,
         file {blob} NOT NULL,
         submitted BIGINT NOT NULL,
         verdict TEXT,
         run_id BIGINT);
       CREATE INDEX jobs_waiting ON jobs (id) WHERE verdict IS NULL;)",
};

// Replaces every placeholder in `sql`. Each search starts again from the beginning, which ends
// because no replacement contains a placeholder. On PostgreSQL, "id {id}" becomes "id BIGINT
// GENERATED ALWAYS AS IDENTITY PRIMARY KEY".
std::string dialect(std::string sql, bool postgres) {
  auto swap = [&](std::string_view word, std::string_view sqlite, std::string_view pg) {
    for (std::size_t at; (at = sql.find(word)) != std::string::npos;) {
      sql.replace(at, word.size(), postgres ? pg : sqlite);
    }
  };
  swap("{id}", "INTEGER PRIMARY KEY AUTOINCREMENT",
       "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
  swap("{blob}", "BLOB", "BYTEA");
  return sql;
}

// The column order here fixes the indices that entry_of reads.
#define ENTRY_COLUMNS "id, name, score, floor, round, frames, submitted"
// The board in each order: the first page, and a page after a cursor.
constexpr const char* page_first[board_orders] = {
    "SELECT " ENTRY_COLUMNS " FROM runs ORDER BY score DESC, id LIMIT $1",
    "SELECT " ENTRY_COLUMNS " FROM runs ORDER BY floor DESC, id LIMIT $1",
    "SELECT " ENTRY_COLUMNS " FROM runs ORDER BY round DESC, id LIMIT $1",
};
// Keyset paging: only rows after the cursor in (value DESC, id) order. With cursor (500, 17), this
// returns score-500 rows with id above 17, then every lower score.
constexpr const char* page_after[board_orders] = {
    "SELECT " ENTRY_COLUMNS
    " FROM runs WHERE score < $1 OR (score = $1 AND id > $2) "
    "ORDER BY score DESC, id LIMIT $3",
    "SELECT " ENTRY_COLUMNS
    " FROM runs WHERE floor < $1 OR (floor = $1 AND id > $2) "
    "ORDER BY floor DESC, id LIMIT $3",
    "SELECT " ENTRY_COLUMNS
    " FROM runs WHERE round < $1 OR (round = $1 AND id > $2) "
    "ORDER BY round DESC, id LIMIT $3",
};
// Counts the rows ahead of an entry in each order, with ties going to the lower id. places() adds
// 1, so a run with none ahead is in place 1.
constexpr const char* place_of[board_orders] = {
    "SELECT count(*) FROM runs WHERE score > $1 OR (score = $1 AND id < $2)",
    "SELECT count(*) FROM runs WHERE floor > $1 OR (floor = $1 AND id < $2)",
    "SELECT count(*) FROM runs WHERE round > $1 OR (round = $1 AND id < $2)",
};
constexpr const char* entry_by_id = "SELECT " ENTRY_COLUMNS " FROM runs WHERE id = $1";
#undef ENTRY_COLUMNS

// An empty cell reads as 0; any other text must be a number, or std::stoll throws.
std::int64_t number(const std::string& cell) { return cell.empty() ? 0 : std::stoll(cell); }

BoardEntry entry_of(const DbRow& row) {
  BoardEntry entry;
  entry.id = number(row[0]);
  entry.name = row[1];
  entry.score = static_cast<std::int32_t>(number(row[2]));
  entry.floor = static_cast<std::int32_t>(number(row[3]));
  entry.round = static_cast<std::int32_t>(number(row[4]));
  entry.frames = static_cast<std::uint32_t>(number(row[5]));
  entry.submitted = number(row[6]);
  return entry;
}

// Indexed like the statement arrays, by BoardOrder's integer value.
std::int64_t order_value(const BoardEntry& entry, int order) {
  const std::int32_t values[board_orders] = {entry.score, entry.floor, entry.round};
  return values[order];
}

}  // namespace

// The whole migration runs in one transaction: take the lock (PostgreSQL), make sure
// schema_version exists, read the version, apply each missing step, then record the version. A
// failure rolls all of it back.
bool BoardStore::migrate(std::string& error) {
  auto db = pool_.lease();
  const bool postgres = db->postgres();
  const bool done = db_transaction(*db, [&] {
    // Servers starting together wait here for the first one's migration.
    if (postgres && !db->script("SELECT pg_advisory_xact_lock(7368246)")) return false;
    std::vector<DbRow> rows;
    if (!db->script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)") ||
        !db->exec("SELECT count(*), coalesce(max(version), 0) FROM schema_version", {}, &rows)) {
      return false;
    }
    // An empty schema_version table gets a row inserted; otherwise the single row is updated.
    const bool first = number(rows[0][0]) == 0;
    const std::int64_t version = number(rows[0][1]);
    const std::int64_t newest = std::size(migrations);
    for (std::int64_t next = version + 1; next <= newest; ++next) {
      if (!db->script(dialect(migrations[next - 1], postgres))) return false;
    }
    if (first) return db->exec("INSERT INTO schema_version (version) VALUES ($1)", {newest});
    // max() keeps the version from going down: a database at version 3, read by a server that
    // knows only version 1, applies nothing and stays at 3.
    return db->exec("UPDATE schema_version SET version = $1", {std::max(version, newest)});
  });
  if (!done) error = "cannot bring the database's schema up to date: " + db->error();
  return done;
}

StoreResult BoardStore::run_insert(DbConnection& db, BoardEntry& entry, const std::string& hash,
                                   const RunBytes& file) {
  std::vector<DbRow> rows;
  // With ON CONFLICT DO NOTHING, a hash already stored returns no row, and that empty result is
  // how a duplicate is recognised below.
  if (!db.exec("INSERT INTO runs (hash, name, score, floor, round, frames, submitted, file) "
               "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (hash) DO NOTHING RETURNING id",
               {hash, entry.name, std::int64_t{entry.score}, std::int64_t{entry.floor},
                std::int64_t{entry.round}, std::int64_t{entry.frames}, entry.submitted, file},
               &rows)) {
    return StoreResult::failed;
  }
  if (rows.empty()) return StoreResult::duplicate;
  entry.id = number(rows[0][0]);
  return StoreResult::done;
}

// Commits only when the row was inserted. A duplicate rolls back but is still reported as a
// duplicate. A failed commit after an insert is reported as failed.
StoreResult BoardStore::run_add(BoardEntry& entry, const std::string& hash, const RunBytes& file) {
  auto db = pool_.lease();
  StoreResult result = StoreResult::failed;
  const bool committed = db_transaction(*db, [&] {
    result = run_insert(*db, entry, hash, file);
    return result == StoreResult::done;
  });
  return committed || result == StoreResult::duplicate ? result : StoreResult::failed;
}

bool BoardStore::run_known(const std::string& hash, bool& known) {
  std::vector<DbRow> rows;
  if (!pool_.lease()->exec("SELECT id FROM runs WHERE hash = $1", {hash}, &rows)) return false;
  known = !rows.empty();
  return true;
}

bool BoardStore::entry_find(std::int64_t id, std::optional<BoardEntry>& entry) {
  std::vector<DbRow> rows;
  if (!pool_.lease()->exec(entry_by_id, {id}, &rows)) return false;
  entry = rows.empty() ? std::nullopt : std::optional(entry_of(rows[0]));
  return true;
}

bool BoardStore::file_find(std::int64_t id, std::optional<RunBytes>& file) {
  std::vector<DbRow> rows;
  if (!pool_.lease()->exec("SELECT file FROM runs WHERE id = $1", {id}, &rows)) return false;
  file =
      rows.empty() ? std::nullopt : std::optional(RunBytes(rows[0][0].begin(), rows[0][0].end()));
  return true;
}

// The cursor statement takes the value, the id and the limit; the first-page statement takes the
// limit alone.
bool BoardStore::board_page(BoardOrder order, int limit, const std::optional<BoardCursor>& after,
                            std::vector<BoardEntry>& page) {
  const int at = static_cast<int>(order);
  std::vector<DbRow> rows;
  const bool read = after
                        ? pool_.lease()->exec(page_after[at],
                                              {after->value, after->id, std::int64_t{limit}}, &rows)
                        : pool_.lease()->exec(page_first[at], {std::int64_t{limit}}, &rows);
  if (!read) return false;
  page.clear();
  for (const DbRow& row : rows) page.push_back(entry_of(row));
  return true;
}

// Counts the three places on one leased connection. place[order] is 1-based, and entry.id takes
// part in the tie-break.
bool BoardStore::places(const BoardEntry& entry, int (&place)[board_orders]) {
  auto db = pool_.lease();
  for (int order = 0; order < board_orders; ++order) {
    std::vector<DbRow> rows;
    if (!db->exec(place_of[order], {order_value(entry, order), entry.id}, &rows)) return false;
    place[order] = static_cast<int>(number(rows[0][0])) + 1;
  }
  return true;
}

// Inserts the job in its own transaction. job.id is set only after the commit succeeds.
bool BoardStore::job_add(BoardJob& job) {
  auto db = pool_.lease();
  std::vector<DbRow> rows;
  const bool committed = db_transaction(*db, [&] {
    return db->exec(
        "INSERT INTO jobs (hash, name, file, submitted) VALUES ($1, $2, $3, $4) "
        "RETURNING id",
        {job.hash, job.name, job.file, job.submitted}, &rows);
  });
  if (committed) job.id = number(rows[0][0]);
  return committed;
}

// Uses the caller's connection because the FOR UPDATE row lock lasts only until that connection's
// transaction ends; SKIP LOCKED lets other takers move on to the next waiting job. False means
// either a failed read or no waiting job, and job.id is 0 in both cases.
bool BoardStore::job_take(DbConnection& db, BoardJob& job) {
  std::vector<DbRow> rows;
  job.id = 0;
  if (!db.exec("SELECT id, hash, name, file, submitted FROM jobs WHERE verdict IS NULL "
               "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED",
               {}, &rows) ||
      rows.empty()) {
    return false;
  }
  const DbRow& row = rows[0];
  job = BoardJob{number(row[0]), row[1], row[2], RunBytes(row[3].begin(), row[3].end()),
                 number(row[4])};
  return true;
}

// Records the verdict and run id in one update; the caller's transaction decides when it takes
// effect.
bool BoardStore::job_finish(DbConnection& db, std::int64_t job_id, const std::string& verdict,
                            std::int64_t run_id) {
  return db.exec("UPDATE jobs SET verdict = $2, run_id = $3 WHERE id = $1",
                 {job_id, verdict, run_id});
}

// An unknown job reads as an empty verdict and run id 0, and so does a waiting one whose cells are
// empty.
bool BoardStore::job_result(std::int64_t job_id, std::string& verdict, std::int64_t& run_id) {
  std::vector<DbRow> rows;
  if (!pool_.lease()->exec("SELECT verdict, run_id FROM jobs WHERE id = $1", {job_id}, &rows)) {
    return false;
  }
  verdict = rows.empty() ? "" : rows[0][0];
  run_id = rows.empty() ? 0 : number(rows[0][1]);
  return true;
}

bool BoardStore::job_forget(std::int64_t job_id) {
  return pool_.lease()->exec("DELETE FROM jobs WHERE id = $1", {job_id});
}

bool BoardStore::jobs_waiting(std::int64_t& count) {
  std::vector<DbRow> rows;
  if (!pool_.lease()->exec("SELECT count(*) FROM jobs WHERE verdict IS NULL", {}, &rows)) {
    return false;
  }
  count = number(rows[0][0]);
  return true;
}

// Deletes only finished jobs submitted before `before` (in epoch seconds); waiting jobs are always
// kept.
bool BoardStore::jobs_sweep(std::int64_t before) {
  return pool_.lease()->exec("DELETE FROM jobs WHERE verdict IS NOT NULL AND submitted < $1",
                             {before});
}
