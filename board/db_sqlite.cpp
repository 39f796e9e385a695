// The SQLite connection: one file in WAL mode, every commit synced before it returns.
#include <sqlite3.h>

#include <map>

#include "db.h"

namespace {

// Each connection keeps its own statement cache with no lock of its own. It relies on the pool
// lending the connection to one thread at a time.
class SqliteConnection : public DbConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // Every cached statement is finalized before sqlite3_close, which refuses to close while
    // statements remain.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  bool exec(const char* sql, const std::vector<DbValue>& params,
            std::vector<DbRow>* rows) override {
    sqlite3_stmt* statement = prepared(sql);
    if (!statement || !bind(statement, params)) return false;
    int step;
    // Rows are drained until SQLite stops. Any ending other than DONE, such as a busy timeout or a
    // constraint failure, makes the call false.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (rows) rows->push_back(row_of(statement));
    }
    // Resetting and clearing the bindings returns the cached statement to its start with no
    // values, ready for the next call with the same text.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return step == SQLITE_DONE;
  }
  bool script(const std::string& sql) override {
    // sqlite3_exec runs each statement of the script in turn and stops at the first error.
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool postgres() const override { return false; }
  std::string error() const override { return sqlite3_errmsg(db_); }

 private:
  // Statements are prepared once and kept, by the address of their constant text.
  sqlite3_stmt* prepared(const char* sql) {
    // The lookup is by pointer, not by content: equal texts at two addresses get two statements.
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is compiled; any text after it is ignored.
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    statements_[sql] = statement;
    return statement;
  }

  static bool bind(sqlite3_stmt* statement, const std::vector<DbValue>& params) {
    for (std::size_t at = 0; at < params.size(); ++at) {
      // Parameters are looked up by name, so a "$2" used twice in one statement is a single slot
      // bound once.
      const std::string name = "$" + std::to_string(at + 1);
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      // A value for which the statement has no $n makes the call fail instead of being dropped.
      if (index == 0) return false;
      const DbValue& value = params[at];
      int bound;
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        bound = sqlite3_bind_int64(statement, index, *number);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        bound = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                  SQLITE_TRANSIENT);
      } else {
        const RunBytes& blob = std::get<RunBytes>(value);
        bound = sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()),
                                  SQLITE_TRANSIENT);
      }
      if (bound != SQLITE_OK) return false;
    }
    return true;
  }

  static DbRow row_of(sqlite3_stmt* statement) {
    DbRow row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      // Reading each column as a blob makes SQLite convert integers to their decimal text, as
      // DbRow wants. A NULL gives a null pointer and so an empty cell.
      const void* bytes = sqlite3_column_blob(statement, column);
      row.emplace_back(static_cast<const char*>(bytes),
                       bytes ? sqlite3_column_bytes(statement, column) : 0);
    }
    return row;
  }

  sqlite3* db_;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<DbConnection> db_open_sqlite(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  // FULLMUTEX serializes use of the handle across threads; CREATE makes the file when it is
  // missing.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A handle that failed to open still needs closing; `db` is null only when memory ran out.
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  auto connection = std::make_unique<SqliteConnection>(db);
  // WAL lets readers on while a submission commits; FULL syncs the WAL at every commit, so
  // an answered submission is on disk.
  for (const char* setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                              "PRAGMA busy_timeout=5000", "PRAGMA foreign_keys=ON"}) {
    // busy_timeout makes a locked database wait up to 5000 ms before failing. foreign_keys must be
    // switched on per connection.
    if (sqlite3_exec(db, setting, nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = path + ": " + sqlite3_errmsg(db);
      return nullptr;
    }
  }
  return connection;
}
