// Reading and saving the best-records files.
#include "records.h"

#include "core/file.h"
#include "core/text.h"

#include "run_record.h"
#include "state.h"

namespace {

constexpr int file_floor = 0;
constexpr int file_round = 1;
constexpr int file_score = 2;

void record_read(BestRecord& record, int number, const char* name) {
  file_open(number, name);
  record.value = static_cast<float>(file_read_long(number));
  for (char*& holder : record.holder) {
    const int at = text_buffer().position;
    file_read_line(number, at);
    text_store(&holder, at);
  }
  file_close(number);
}

// The run that set the record is kept beside it, under the record's name with ".run".
void record_write(BestRecord& record, float value, int number, const char* name,
                  const char* run_name) {
  record.value = value;
  for (int i = 0; i < 3; ++i) string_set(&record.holder[i], game.name_letters[i]);
  file_create(number, name);
  file_write_long(number, nearest(record.value));
  for (const char* holder : record.holder) file_write_text(number, holder);
  file_close(number);
  run_record_keep_beside_record(run_name);
}

}  // namespace

void records_read() {
  record_read(game.best_floor, file_floor, "floor");
  record_read(game.best_round, file_round, "Round");
  record_read(game.best_score, file_score, "score");
}

bool record_score_broken() { return game.run.score > nearest(game.best_score.value); }
bool record_floor_broken() { return game.run.floor_count > game.best_floor.value; }
bool record_round_broken() { return game.run.round > nearest(game.best_round.value); }

void records_save() {
  const Run& run = game.run;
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
