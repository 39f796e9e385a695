// The page's program: the game on the web backend, in the browser's stored folder that
// also holds the packed pictures and the sounds made here; or, started with --watch FILE
// (the page's ?watch=FILE), a recorded run played again in its place.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/runs/replay.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"
#include "tools/datagen/sounds.h"

namespace {

void watch_fast(bool) {}  // the page presents at the browser's own pace

int run_watch_file(const char* name) {
  RunBytes bytes;
  std::string report;
  const int result =
      run_file_load(name, bytes) ? run_watch(bytes, watch_fast, report) : run_unreadable;
  std::printf("zuvo: %s: %s", name, report.empty() ? "cannot read it\n" : report.c_str());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  zuvo_web_started();
  // The data generator's own code makes the sounds beside the pictures, before the folder is
  // mounted (which takes the packed files from there): downloaded, the music alone would be
  // two thirds of the page. One not written is missing to the game as a lost file would be.
  datagen::sounds_write("/data");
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
