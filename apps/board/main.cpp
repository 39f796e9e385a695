// zuvo-board: the board server. Reads its options, finds the game's data, opens (and
// migrates) the database, starts the verification workers and serves until SIGTERM or
// SIGINT; started with --worker it is one of those workers instead.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "apps/common/data_place.h"
#include "board/board_options.h"
#include "board/board_server.h"
#include "board/board_store.h"
#include "board/shared_queue.h"
#include "board/verify_pool.h"
#include "board/verify_worker.h"

namespace {

std::filesystem::path executable_path() {
  std::error_code unknown;
  return std::filesystem::read_symlink("/proc/self/exe", unknown);
}

// The game's pictures and sounds, as the zuvo executable finds them, unless given.
bool game_data_find(BoardOptions& options) {
  if (!options.game_data.empty()) return true;
  std::error_code unknown;
  const DataPlace place =
      data_place_find(std::filesystem::current_path(unknown), executable_path());
  if (place.found.empty()) {
    std::fputs(data_place_missing(place).c_str(), stderr);
    return false;
  }
  options.game_data = place.found;
  return true;
}

// The database named, or the SQLite file in the server's own directory (made when missing).
bool database_choose(BoardOptions& options, std::string& error) {
  if (!options.database.empty()) return true;
  std::error_code failed;
  std::filesystem::create_directories(options.data_dir, failed);
  if (failed) {
    error = "cannot make " + options.data_dir.string() + ": " + failed.message();
    return false;
  }
  options.database = (options.data_dir / "board.sqlite").string();
  return true;
}

int serve(BoardOptions& options) {
  std::string error;
  if (!game_data_find(options) || !database_choose(options, error)) {
    if (!error.empty()) std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
    return 2;
  }
  if (options.workers == 0)
    options.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Signals are taken by one thread below; the others, started after this, never see them.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a worker or client gone is seen in the write's result

  DbPool db;
  if (!db.open(options.database, options.threads / 4 + 2, error)) {
    std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
    return 2;
  }
  BoardStore store(db);
  if (!store.migrate(error)) {
    std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
    return 2;
  }
  VerifyPool pool(executable_path(), std::filesystem::absolute(options.game_data), options.limits,
                  options.workers, std::chrono::seconds(options.wall_seconds));
  std::unique_ptr<SharedQueue> queue;
  if (db.postgres()) {
    queue = std::make_unique<SharedQueue>(store, pool);
    if (!queue->start(options.database, error)) {
      std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
      return 2;
    }
  }
  BoardServer server(options, store, pool, queue.get());
  if (!server.bind(error)) {
    std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
    return 2;
  }
  std::printf("zuvo-board: serving http://%s:%d/ (%s, %d workers)\n", options.listen.c_str(),
              server.port(), db.postgres() ? "PostgreSQL" : options.database.c_str(), pool.size());
  if (!options.web_dir.empty()) {
    std::printf("zuvo-board: the game's page, with the board: http://%s:%d/play/\n",
                options.listen.c_str(), server.port());
  }
  std::fflush(stdout);
  std::thread stopper([&] {
    int signal_number;
    sigwait(&stopping, &signal_number);
    server.stop();
  });
  server.serve();
  pthread_kill(stopper.native_handle(), SIGTERM);  // served to the end by other means
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BoardOptions options;
  std::string error;
  if (!board_options_read(argc, argv, options, error)) {
    std::fprintf(stderr, "zuvo-board: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(board_options_help().c_str(), stdout);
    return 0;
  }
  if (options.worker) return verify_worker_main(options.game_data, options.limits);
  return serve(options);
}
