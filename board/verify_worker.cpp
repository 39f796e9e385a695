// Verifying runs in worker processes: the verification itself and the worker's loop.
#include "verify_worker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fd_io.h"
#include "game/runs/run_file.h"
#include "game/runs/replay.h"
#include "game/runs/run_record.h"
#include "game/version.h"  // generated in the build tree
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace {

VerdictKind file_refusal(RunFileError error) {
  switch (error) {
    case RunFileError::foreign: return VerdictKind::not_a_run;
    case RunFileError::newer_version:
    case RunFileError::unknown_version: return VerdictKind::other_version;
    case RunFileError::too_long: return VerdictKind::too_long;
    default: return VerdictKind::damaged;
  }
}

// The outcome line --verify prints: the values are taken from the replay's own report.
bool outcome_read(const std::string& report, Verdict& verdict) {
  const std::size_t at = report.find("score ");
  return at != std::string::npos &&
         std::sscanf(report.c_str() + at, "score %d floor %d round %d", &verdict.score,
                     &verdict.floor, &verdict.round) == 3;
}

// In the forked child: the limits, the verification, its line into `out`; never returns.
[[noreturn]] void child_verify(const RunBytes& bytes, const VerifyLimits& limits,
                               std::uint64_t data_sum, int out) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The worker's own pipes are not the child's to touch: its verdict goes only to `out`.
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  const rlimit cpu{limits.cpu_seconds, limits.cpu_seconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  const std::string line = verdict_line(verify_run(bytes, limits, data_sum));
  fd_write_all(out, line.data(), line.size());
  _exit(0);
}

// One run in a forked child; a child that dies or says nothing gives `too_slow` (out of CPU
// time) or `crashed`.
Verdict worker_verify(const RunBytes& bytes, const VerifyLimits& limits, std::uint64_t data_sum) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return verdict_of(VerdictKind::crashed);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    child_verify(bytes, limits, data_sum, pipe_ends[1]);
  }
  close(pipe_ends[1]);
  std::string line;
  char chunk[128];
  ssize_t got;
  while (child > 0 && (got = read(pipe_ends[0], chunk, sizeof chunk)) > 0) line.append(chunk, got);
  close(pipe_ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return verdict_of(VerdictKind::crashed);
  Verdict verdict;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && verdict_parse(line, verdict)) return verdict;
  const bool out_of_time = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU;
  return verdict_of(out_of_time ? VerdictKind::too_slow : VerdictKind::crashed);
}

}  // namespace

Verdict verify_run(const RunBytes& bytes, const VerifyLimits& limits, std::uint64_t data_sum) {
  if (bytes.size() > limits.max_bytes) return verdict_of(VerdictKind::too_long);
  RunData run;
  const RunFileError error = run_file_decode(bytes, run);
  if (error != RunFileError::none) return verdict_of(file_refusal(error));
  if (run.game_version != ZUVO_VERSION) return verdict_of(VerdictKind::other_version);
  if (run.footer.frames > limits.max_frames) return verdict_of(VerdictKind::too_long);
  if (run.data_sum != data_sum) return verdict_of(VerdictKind::other_data);
  std::string report;
  const int result = run_verify_started(run, report);
  Verdict verdict;
  verdict.frames = run.footer.frames;
  if (result == run_unreadable) return verdict_of(VerdictKind::damaged);
  if (!outcome_read(report, verdict)) return verdict_of(VerdictKind::crashed);
  verdict.kind = result == run_matches ? VerdictKind::accepted : VerdictKind::differs;
  return verdict;
}

int verify_worker_main(const std::filesystem::path& data, const VerifyLimits& limits) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // a server killed outright takes its workers along
  if (chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "zuvo-board worker: cannot enter %s\n", data.c_str());
    return 2;
  }
  const rlimit memory{limits.memory_bytes, limits.memory_bytes};
  setrlimit(RLIMIT_AS, &memory);
  // Started once: every run is played in a child forked from here, on a copy of the game
  // as it stands after its start-up, whatever the runs before it did.
  HeadlessBackend backend;
  backend_set(&backend);
  run_verify_startup();
  const std::uint64_t data_sum = run_data_sum();
  std::uint8_t size_bytes[4];
  while (fd_read_all(0, size_bytes, sizeof size_bytes)) {
    const std::uint32_t size = size_bytes[0] | size_bytes[1] << 8 | size_bytes[2] << 16 |
                               static_cast<std::uint32_t>(size_bytes[3]) << 24;
    if (size > limits.max_bytes) return 2;  // the server never sends one: out of step
    RunBytes bytes(size);
    if (!fd_read_all(0, bytes.data(), size)) return 2;
    const std::string line = verdict_line(worker_verify(bytes, limits, data_sum));
    if (!fd_write_all(1, line.data(), line.size())) return 2;
  }
  return 0;
}
