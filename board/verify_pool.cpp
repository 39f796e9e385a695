// The pool of verification workers.
#include "verify_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "fd_io.h"

namespace {

// One line from `fd` before `deadline`; false on end, error or time up.
bool line_read(int fd, std::chrono::steady_clock::time_point deadline, std::string& line) {
  line.clear();
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    // A poll that times out loops back to the deadline check, which then ends the read.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[128];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    line.append(chunk, static_cast<std::size_t>(got));
    // The line is complete once the last byte read is a newline; until then reads go on in chunks
    // of up to 128 bytes.
    if (line.back() == '\n') return true;
  }
}

}  // namespace

VerifyPool::VerifyPool(std::filesystem::path executable, std::filesystem::path data,
                       VerifyLimits limits, int workers, std::chrono::milliseconds wall_time)
    : executable_(std::move(executable)), wall_time_(wall_time), workers_(workers) {
  // memory_bytes >> 20 passes whole mebibytes: 268435456 becomes 256, and any remainder under 1
  // MiB is dropped.
  arguments_ = {"zuvo-board",         "--worker",
                "--game-data",        data.string(),
                "--max-frames",       std::to_string(limits.max_frames),
                "--cpu-seconds",      std::to_string(limits.cpu_seconds),
                "--worker-memory-mb", std::to_string(limits.memory_bytes >> 20)};
  for (Worker& worker : workers_) worker_start(worker);
}

VerifyPool::~VerifyPool() {
  for (Worker& worker : workers_) worker_stop(worker);
}

void VerifyPool::worker_start(Worker& worker) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  std::vector<char*> argv;
  // argv is built before fork, so the child needs no allocation before exec.
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // setpgid gives the worker its own process group, so worker_stop's kill on the negated pid also
  // reaches what the worker starts.
  if (pid == 0) {  // only async-signal-safe calls until exec
    setpgid(0, 0);
    // dup2 puts the pipes on the worker's stdin and stdout without O_CLOEXEC, so they survive exec
    // while every other pipe end closes there.
    dup2(in[0], 0);
    dup2(out[1], 1);
    execv(executable_.c_str(), argv.data());
    _exit(127);
  }
  // The parent keeps only its own ends, so when the worker exits, `from` reads end of file.
  close(in[0]);
  close(out[1]);
  worker.pid = pid;
  worker.to = in[1];
  worker.from = out[0];
  // A failed fork closes both pipe ends and leaves pid at -1, which worker_ask treats as a failure
  // and restarts.
  if (pid < 0) worker_stop(worker);
}

void VerifyPool::worker_stop(Worker& worker) {
  if (worker.to >= 0) close(worker.to);
  if (worker.from >= 0) close(worker.from);
  if (worker.pid > 0) {
    kill(-worker.pid, SIGKILL);  // its group: the worker and the child playing a run
    kill(worker.pid, SIGKILL);
    waitpid(worker.pid, nullptr, 0);
  }
  // Setting every field to -1 lets a second worker_stop skip closing and killing.
  worker.pid = worker.to = worker.from = -1;  // `busy` stays with whoever holds it
}

Verdict VerifyPool::worker_ask(Worker& worker, const RunBytes& bytes) {
  const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  // The size goes first, as four little-endian bytes: 300 is sent as 2C 01 00 00.
  const std::uint8_t size_bytes[4] = {
      static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
      static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  // The deadline starts before the writes, but only line_read checks against it.
  const auto deadline = std::chrono::steady_clock::now() + wall_time_;
  std::string line;
  Verdict verdict;
  if (worker.pid > 0 && fd_write_all(worker.to, size_bytes, sizeof size_bytes) &&
      fd_write_all(worker.to, bytes.data(), bytes.size()) &&
      line_read(worker.from, deadline, line) && verdict_parse(line, verdict)) {
    return verdict;
  }
  // Any failure restarts the worker. It counts as too_slow when the deadline had passed, else as
  // crashed.
  const bool late = std::chrono::steady_clock::now() >= deadline;
  worker_stop(worker);
  worker_start(worker);
  return verdict_of(late ? VerdictKind::too_slow : VerdictKind::crashed);
}

Verdict VerifyPool::verify(const RunBytes& bytes) {
  std::unique_lock lock(mutex_);
  // `busy` reserves a worker while the mutex is released during worker_ask.
  auto is_free = [](const Worker& worker) { return !worker.busy; };
  free_.wait(lock, [&] { return std::any_of(workers_.begin(), workers_.end(), is_free); });
  Worker& worker = *std::find_if(workers_.begin(), workers_.end(), is_free);
  worker.busy = true;
  const pid_t before = worker.pid;
  // Unlocking during the verification lets other threads take other free workers meanwhile.
  lock.unlock();
  const Verdict verdict = worker_ask(worker, bytes);
  lock.lock();
  // A changed pid means worker_ask replaced the worker; the count is kept under the lock for
  // replaced().
  if (worker.pid != before) ++replaced_;
  worker.busy = false;
  free_.notify_one();
  return verdict;
}

int VerifyPool::replaced() const {
  std::lock_guard lock(mutex_);
  return replaced_;
}
