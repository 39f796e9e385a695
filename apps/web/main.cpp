// The page's program: the game on the web backend, in the browser's stored folder that
// also holds the packed pictures and the sounds made here; or, started with --watch FILE
// (the page's ?watch=FILE), a recorded run played again in its place.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/runs/replay.h"
#include "game/state.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_library.h"
#include "tools/datagen/sounds.h"

namespace {

WebBackend* watch_backend = nullptr;

void watch_fast(bool held) { watch_backend->fast_set(held); }

// The page is told what the run holds before it plays, and why it could not be played.
int run_watch_file(const char* name, std::string& refusal) {
  RunBytes bytes;
  RunData run;
  if (!run_file_load(name, bytes)) {
    refusal = "There is no such run here, or it cannot be read.";
    return run_unreadable;
  }
  const RunFileError error = run_file_decode(bytes, run);
  if (error != RunFileError::none) {
    refusal = "This run cannot be played: " + run_file_error_text(error) + ".";
    return run_unreadable;
  }
  zuvo_web_watching(run.footer.score, nearest(run.footer.floor_count), run.footer.round);
  std::string report;
  const int result = run_watch(bytes, watch_fast, report);
  std::printf("zuvo: %s: %s", name, report.c_str());
  if (result == run_unreadable) refusal = "This run cannot be played: " + report;
  if (result == run_differs) refusal = "The run went otherwise than it was recorded.";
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
  std::string refusal;
  {
    WebBackend backend;
    backend_set(&backend);
    watch_backend = &backend;
    const bool watch = argc == 3 && std::strcmp(argv[1], "--watch") == 0;
    exit_code = watch ? run_watch_file(argv[2], refusal) : game_main();
    backend_set(nullptr);
  }
  zuvo_web_ended(exit_code, refusal.empty() ? nullptr : refusal.c_str());
  return exit_code;
}
