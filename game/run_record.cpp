// Recording runs and keeping them beside the records.
#include "run_record.h"

#include <utility>

#include "core/file.h"
#include "display/screen.h"

#include "assets.h"
#include "game.h"
#include "game/version.h"  // generated in the build tree
#include "run_file.h"
#include "run_state.h"
#include "state.h"

namespace {

// The engine's file number for writing runs, beside the records' 0 to 2.
constexpr int file_run = 3;

struct Recording {
  bool running = false;
  bool ended = false;
  bool told = false;  // the observer knows of a file of this run
  RunData run;
  InputEncoder input;
};
Recording recording;
void (*kept_observer)(const char* name);

// Read only and through the engine: the installed pictures cannot be written, a missing one
// is not made, and the platform knows where the pictures are kept.
std::uint64_t file_sum(std::uint64_t hash, const char* name) {
  RunBytes bytes;
  file_load(name, bytes);
  return fnv_add(hash, bytes.data(), bytes.size());
}

}  // namespace

std::uint64_t run_data_sum() {
  std::uint64_t hash = fnv_start;
  for (int sprite = sprite_landing_shape; sprite < sprite_first_floor + 10; ++sprite) {
    hash = file_sum(hash, game_pictures[sprite].file);
  }
  return hash;
}

std::uint8_t run_state_check() { return static_cast<std::uint8_t>(run_state_hash() >> 56); }

void run_record_begin() {
  recording = Recording{};
  recording.running = true;
  RunData& run = recording.run;
  run.game_version = ZUVO_VERSION;
  run.data_sum = run_data_sum();
  run_state_write(run.start_state);
}

// A run longer than any file may hold is not kept.
void run_record_frame() {
  if (!recording.running) return;
  if (recording.run.checks.size() == run_frames_most) {
    recording = Recording{};
    return;
  }
  recording.input.add(input_frame_read());
  recording.run.checks.push_back(run_state_check());
}

void run_record_end() {
  if (!recording.running) return;
  RunData& run = recording.run;
  run_state_clock_keep(run.start_state);
  recording.input.finish();
  run.input = std::move(recording.input.bytes);
  run.footer = RunFooter{game.run.score, game.run.floor_count, game.run.round,
                         static_cast<std::uint32_t>(run.checks.size()), run_state_hash()};
  recording.running = false;
  recording.ended = true;
  run_record_keep("last.run");
}

namespace {

// True when the file was written whole; the player is told once when a run cannot be kept.
bool keep(const char* name) {
  if (!recording.ended) return false;
  const RunBytes bytes = run_file_encode(recording.run);
  const auto size = static_cast<std::int32_t>(bytes.size());
  bool kept = file_create(file_run, name);
  if (kept) {
    kept = file_write_block(file_run, bytes.data(), size) == size;
    kept = file_close(file_run) && kept;
  }
  if (kept || game.runs_loss_told) return kept;
  game.runs_loss_told = 1;
  screen_tell(
      "the runs cannot be kept (a folder that cannot be written, or a full disk); the game "
      "plays on without them.");
  return false;
}

}  // namespace

void run_record_keep(const char* name) { keep(name); }

void run_record_keep_beside_record(const char* name) {
  if (!keep(name) || recording.told || !kept_observer) return;
  recording.told = true;
  kept_observer(name);
}

void run_record_kept_observer_set(void (*kept)(const char* name)) { kept_observer = kept; }
