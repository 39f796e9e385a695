// The board's database connections, SQLite or PostgreSQL, behind one small interface so that
// the store's statements are the same text on both: parameters are written $1, $2, ... in
// the order they first appear, and always bound, never spliced into the text.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "game/run_bytes.h"

using DbValue = std::variant<std::int64_t, std::string, RunBytes>;  // RunBytes: binary
using DbRow = std::vector<std::string>;  // numbers in decimal, binary cells as their bytes

class DbConnection {
 public:
  virtual ~DbConnection() = default;
  // Runs one statement with `params` bound (`sql` is a constant text that lives as long as
  // the program: statements are kept prepared by its address); its rows into `rows` when given.
  // False on any failure, with error() saying why; a connection that was lost is opened again for
  // the next statement.
  virtual bool exec(const char* sql, const std::vector<DbValue>& params,
                    std::vector<DbRow>* rows = nullptr) = 0;
  // Runs statements built at start (the schema's), with nothing bound and nothing kept.
  virtual bool script(const std::string& sql) = 0;
  virtual bool postgres() const = 0;
  virtual std::string error() const = 0;
};

// `database` is a postgresql:// (or postgres://) address or a SQLite file's path (made when
// missing, in WAL mode, every commit synced). Null on failure, with `error` saying why.
std::unique_ptr<DbConnection> db_open_sqlite(const std::string& path, std::string& error);
std::unique_ptr<DbConnection> db_open_postgres(const std::string& address, std::string& error);
bool db_is_postgres(const std::string& database);

// Connections lent to one thread at a time (SQLite has one: it writes one at a time anyway).
class DbPool {
 public:
  // Opens `count` connections (SQLite: always one); false with `error` on failure.
  bool open(const std::string& database, int count, std::string& error);
  bool postgres() const { return postgres_; }

  class Lease {
   public:
    Lease(DbPool& pool, DbConnection* connection) : pool_(pool), connection_(connection) {}
    ~Lease() { pool_.give_back(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    DbConnection* operator->() const { return connection_; }
    DbConnection& operator*() const { return *connection_; }

   private:
    DbPool& pool_;
    DbConnection* connection_;
  };
  // Waits for a free connection.
  Lease lease();

 private:
  void give_back(DbConnection* connection);
  std::vector<std::unique_ptr<DbConnection>> all_;
  std::vector<DbConnection*> free_;
  std::mutex mutex_;
  std::condition_variable returned_;
  bool postgres_ = false;
};

// Runs `body` inside one transaction on `db`: committed when it returns true, rolled back
// otherwise (and when the commit fails). Returns whether it was committed.
template <typename Body>
bool db_transaction(DbConnection& db, Body&& body) {
  if (!db.exec("BEGIN", {})) return false;
  if (body() && db.exec("COMMIT", {})) return true;
  db.exec("ROLLBACK", {});
  return false;
}
