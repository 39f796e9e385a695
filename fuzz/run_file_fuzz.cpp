// Fuzz target: run files as anyone could edit them, the CRC made good again after every
// change so that the input gets past it (the last four bytes are always the CRC); a file the
// decoder accepts is then played from its start state for a few hundred frames, as
// verifying would, on the headless backend in the generated data, nothing drawn.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "display/screen.h"
#include "game/game.h"
#include "game/runs/replay.h"
#include "platform/headless/headless_backend.h"

namespace {
constexpr std::uint32_t frames_played = 300;

// The game started once for the whole run, its pictures and sounds loaded from the data
// directory; then back where the fuzzer keeps its corpus (by relative names).
void game_once() {
  static HeadlessBackend headless;
  static const bool started = [] {
    const std::filesystem::path home = std::filesystem::current_path();
    if (chdir(ZUVO_FUZZ_DATA_DIR) != 0) return false;
    backend_set(&headless);
    game_startup();
    screen_drawing_set(0);
    return chdir(home.c_str()) == 0;
  }();
  if (!started) std::abort();
}

void crc_renew(RunBytes& bytes) {
  if (bytes.size() < 4) return;
  const std::size_t summed = bytes.size() - 4;
  const std::uint32_t crc = crc32_of(bytes.data(), summed);
  for (int i = 0; i < 4; ++i) bytes[summed + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

bool frames_few(std::uint32_t frame) { return frame < frames_played; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game_once();
  RunBytes bytes(data, data + size);
  crc_renew(bytes);
  RunData run;
  if (run_file_decode(bytes, run) != RunFileError::none) return 0;
  RunOutcome outcome;
  if (run_play(run, frames_few, outcome) && outcome.frames > run.footer.frames) std::abort();
  return 0;
}
