// The page's program: the game on the web backend, in the browser's stored folder that
// also holds the packed pictures and sounds; or, started with --watch FILE (the page's
// ?watch=FILE), a recorded run played again in its place.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/run_play.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"

namespace {

void watch_fast(bool) {}  // the page presents at the browser's own pace

int run_watch_file(const char* name) {
  RunBytes bytes;
  std::string report;
  const int result = run_file_load(name, bytes) ? run_watch(bytes, watch_fast, report) : run_unreadable;
  std::printf("zuvo: %s: %s", name, report.empty() ? "cannot read it\n" : report.c_str());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  zuvo_web_records_mount("/zuvo", "/data");
  int exit_code = 0;
  {
    WebBackend backend;
    backend_set(&backend);
    const bool watch = argc == 3 && std::strcmp(argv[1], "--watch") == 0;
    exit_code = watch ? run_watch_file(argv[2]) : game_main();
    backend_set(nullptr);
  }
  zuvo_web_ended(exit_code);
  return exit_code;
}
