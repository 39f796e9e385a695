// Lending database connections to threads.
#include "db.h"

bool db_is_postgres(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

bool DbPool::open(const std::string& database, int count, std::string& error) {
  postgres_ = db_is_postgres(database);
  // SQLite gets a single connection whatever `count` asks, so every lease on it waits its turn.
  if (!postgres_) count = 1;
  for (int opened = 0; opened < count; ++opened) {
    auto connection =
        postgres_ ? db_open_postgres(database, error) : db_open_sqlite(database, error);
    if (!connection) return false;
    free_.push_back(connection.get());
    all_.push_back(std::move(connection));
  }
  return true;
}

DbPool::Lease DbPool::lease() {
  std::unique_lock lock(mutex_);
  // Blocks until a Lease's destructor hands a connection back through give_back.
  returned_.wait(lock, [&] { return !free_.empty(); });
  DbConnection* connection = free_.back();
  free_.pop_back();
  return Lease(*this, connection);
}

void DbPool::give_back(DbConnection* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  returned_.notify_one();
}
