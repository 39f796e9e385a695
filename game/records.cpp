// Reading and saving the best-records files.
#include "records.h"

#include <cstring>

#include "core/file.h"
#include "core/text.h"
#include "display/screen.h"

#include "run_record.h"
#include "state.h"

namespace {

// The engine's file numbers for the three records.
constexpr int file_floor = 0;
constexpr int file_round = 1;
constexpr int file_score = 2;

void record_read(BestRecord& record, int number, const char* name) {
  // A record whose save failed keeps its session value instead of the older file's.
  if (record.unsaved) return;
  file_open(number, name);
  record.value = static_cast<float>(file_read_long(number));
  for (char*& holder : record.holder) {
    const int at = text_buffer().position;
    file_read_line(number, at);
    text_store(&holder, at);
  }
  file_close(number);
}

// Whether the whole record reached its file (a failed write is also found at the close,
// which then leaves the old file).
bool record_file_write(const BestRecord& record, int number, const char* name) {
  // Every write is tried even after one fails, since each result is combined after its call; a
  // missing holder counts as length 0.
  if (!file_create(number, name)) return false;
  bool written = file_write_long(number, nearest(record.value)) == 4;
  for (const char* holder : record.holder) {
    const auto length = static_cast<std::int32_t>(holder ? std::strlen(holder) : 0);
    written = file_write_text(number, holder) == length && written;
  }
  return file_close(number) && written;
}

void records_loss_tell() {
  // Told only once: the flag stays set.
  if (game.records_loss_told) return;
  game.records_loss_told = 1;
  screen_tell(
      "the records cannot be saved (a folder that cannot be written, or a full disk); this "
      "session's records stay on the Records screen until the game ends.");
}

// The run that set the record is kept beside it, under the record's name with ".run".
void record_write(BestRecord& record, float value, int number, const char* name,
                  const char* run_name) {
  // The record and its holders change in memory even when the file fails; marking it unsaved keeps
  // records_read from overwriting it, and the run is kept beside it either way.
  record.value = value;
  for (int i = 0; i < 3; ++i) string_set(&record.holder[i], game.name_letters[i]);
  if (!record_file_write(record, number, name)) {
    record.unsaved = 1;
    records_loss_tell();
  }
  run_record_keep_beside_record(run_name);
}

}  // namespace

void records_read() {
  record_read(game.best_floor, file_floor, "floor");
  record_read(game.best_round, file_round, "Round");
  record_read(game.best_score, file_score, "score");
}

// Strictly greater, so equalling a record breaks nothing: a run scoring 120 does not beat a best
// of 120. Score and round are compared with the rounded best, the floor count with the float
// itself.
bool record_score_broken() { return game.run.score > nearest(game.best_score.value); }
bool record_floor_broken() { return game.run.floor_count > game.best_floor.value; }
bool record_round_broken() { return game.run.round > nearest(game.best_round.value); }

void records_save() {
  const Run& run = game.run;
  // Only a settled run, whose name was confirmed, saves; each record is checked on its own, so one
  // run can write all three.
  if (record_floor_broken() && run.settled == 1) {
    record_write(game.best_floor, run.floor_count, file_floor, "floor", "floor.run");
  }
  if (record_round_broken() && run.settled == 1) {
    record_write(game.best_round, static_cast<float>(run.round), file_round, "Round", "Round.run");
  }
  if (record_score_broken() && run.settled == 1) {
    record_write(game.best_score, static_cast<float>(run.score), file_score, "score", "score.run");
  }
}
