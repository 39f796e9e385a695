// The PostgreSQL job queue and its dispatchers.
#include "shared_queue.h"

namespace {

// How often the waiting sides look at the table for what other servers did.
constexpr auto poll_interval = std::chrono::milliseconds(100);
// Finished jobs whose submitter went away are forgotten after this long.
constexpr std::int64_t finished_kept_seconds = 600;

std::int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SharedQueue::~SharedQueue() {
  stopping_ = true;
  added_.notify_all();
  for (std::thread& dispatcher : dispatchers_) dispatcher.join();
}

bool SharedQueue::start(const std::string& database, std::string& error) {
  for (int worker = 0; worker < pool_.size(); ++worker) {
    auto connection = db_open_postgres(database, error);
    if (!connection) return false;
    connections_.push_back(std::move(connection));
  }
  for (std::size_t at = 0; at < connections_.size(); ++at) {
    dispatchers_.emplace_back([this, at] { dispatch(*connections_[at], at == 0); });
  }
  return true;
}

// One job taken, verified and finished in one transaction; false when there was none (or
// the database failed, when the job stays for the next try).
bool SharedQueue::job_run(DbConnection& db) {
  bool took = false;
  db_transaction(db, [&] {
    BoardJob job;
    if (!BoardStore::job_take(db, job)) return false;
    took = true;
    Verdict verdict = pool_.verify(job.file);
    std::int64_t run_id = 0;
    if (verdict.kind == VerdictKind::accepted) {
      BoardEntry entry{
          0, job.name, verdict.score, verdict.floor, verdict.round, verdict.frames, job.submitted};
      const StoreResult stored = BoardStore::run_insert(db, entry, job.hash, job.file);
      if (stored == StoreResult::failed) return false;
      if (stored == StoreResult::duplicate) verdict.kind = VerdictKind::duplicate;
      run_id = entry.id;
    }
    return BoardStore::job_finish(db, job.id, verdict_line(verdict), run_id);
  });
  if (took) done_.notify_all();
  return took;
}

void SharedQueue::dispatch(DbConnection& db, bool sweeper) {
  auto swept = std::chrono::steady_clock::now();
  while (!stopping_) {
    if (job_run(db)) continue;
    if (sweeper && std::chrono::steady_clock::now() - swept > std::chrono::minutes(1)) {
      store_.jobs_sweep(seconds_now() - finished_kept_seconds);
      swept = std::chrono::steady_clock::now();
    }
    std::unique_lock lock(mutex_);
    added_.wait_for(lock, poll_interval);
  }
}

bool SharedQueue::verify(BoardJob& job, std::chrono::seconds wait, Verdict& verdict,
                         std::int64_t& run_id) {
  if (!store_.job_add(job)) return false;
  added_.notify_one();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string line;
  while (store_.job_result(job.id, line, run_id) && line.empty()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, poll_interval);
  }
  if (line.empty() || !verdict_parse(line, verdict)) return false;
  store_.job_forget(job.id);
  return true;
}
