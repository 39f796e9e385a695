// The server side of verification: a pool of long-lived worker processes (verify_worker.h),
// each given one run at a time. A worker that dies or overruns the wall time is killed with
// its child and replaced, and its run refused.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "verdict.h"
#include "verify_worker.h"

class VerifyPool {
 public:
  // Starts `workers` processes of `executable` in worker mode on the data in `data`.
  VerifyPool(std::filesystem::path executable, std::filesystem::path data, VerifyLimits limits,
             int workers, std::chrono::milliseconds wall_time);
  ~VerifyPool();
  VerifyPool(const VerifyPool&) = delete;
  VerifyPool& operator=(const VerifyPool&) = delete;

  // Verifies one run on the next free worker, waiting for one; safe from any thread.
  Verdict verify(const RunBytes& bytes);
  int size() const { return static_cast<int>(workers_.size()); }
  // Workers replaced since the start (died, or killed for overrunning).
  int replaced() const;

 private:
  struct Worker {
    pid_t pid = -1;
    int to = -1;    // its standard input
    int from = -1;  // its standard output
    bool busy = false;
  };
  void worker_start(Worker& worker);
  void worker_stop(Worker& worker);
  Verdict worker_ask(Worker& worker, const RunBytes& bytes);

  std::filesystem::path executable_;
  std::vector<std::string> arguments_;
  std::chrono::milliseconds wall_time_;
  std::vector<Worker> workers_;
  mutable std::mutex mutex_;
  std::condition_variable free_;
  int replaced_ = 0;
};
