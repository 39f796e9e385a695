// The board's HTTP server: the API, the page, submissions verified by the worker pool (in
// this process, or through the database's shared queue when on PostgreSQL, so that any
// server's workers take any server's submissions) and answers cached until the next write.
#pragma once
#include <memory>
#include <string>

#include "board_options.h"
#include "board_store.h"
#include "shared_queue.h"
#include "verify_pool.h"

class BoardServer {
 public:
  // `store`, `pool` and `queue` outlive the server. With a `queue`, submissions go through
  // it (the database's job table); without, straight to `pool`.
  BoardServer(const BoardOptions& options, BoardStore& store, VerifyPool& pool, SharedQueue* queue);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the listening socket; false with `error` when it cannot. Port 0 picks a free one.
  bool bind(std::string& error);
  int port() const;
  // Serves until stop() (from any thread, a signal's included).
  void serve();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
