// The verification queue shared by every server on one PostgreSQL: a submission is a row in
// the job table, and each server runs one dispatcher per worker that takes the oldest
// waiting job with FOR UPDATE SKIP LOCKED, verifies it and stores the run in the same
// transaction. A server that dies mid-verification leaves its job to the others (its
// transaction, and so its lock, ends with its connection); verifying scales with servers.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_store.h"
#include "db.h"
#include "verify_pool.h"

class SharedQueue {
 public:
  SharedQueue(BoardStore& store, VerifyPool& pool) : store_(store), pool_(pool) {}
  ~SharedQueue();
  SharedQueue(const SharedQueue&) = delete;
  SharedQueue& operator=(const SharedQueue&) = delete;

  // Opens a connection to `database` for each of the pool's workers and starts their
  // dispatchers; false with `error` when a connection fails.
  bool start(const std::string& database, std::string& error);
  // Queues `job` (its id set) and waits up to `wait` for its verdict, which any server's
  // worker may give; `run_id` is the stored run's when accepted. False when the database
  // fails or the time runs out (the job stays queued and is verified all the same).
  bool verify(BoardJob& job, std::chrono::seconds wait, Verdict& verdict, std::int64_t& run_id);

 private:
  void dispatch(DbConnection& db, bool sweeper);
  bool job_run(DbConnection& db);

  BoardStore& store_;
  VerifyPool& pool_;
  std::vector<std::unique_ptr<DbConnection>> connections_;
  std::vector<std::thread> dispatchers_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable added_;  // a job was queued here
  std::condition_variable done_;   // a job was finished here
};
