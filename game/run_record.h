// Every run recorded as it is played: its start state, the input of each frame and how it
// ended, kept as "last.run" and, beside each record file a run sets, as "score.run",
// "floor.run" or "Round.run".
#pragma once
#include <cstdint>

// Right after the run start: the state the run plays from.
void run_record_begin();
// After each play frame: the input the frame read and the state's check byte.
void run_record_frame();
// After the run's last frame: the footer; writes "last.run".
void run_record_end();
// Writes the run just ended as `name` (replacing a file whole); nothing before a run ended.
void run_record_keep(const char* name);
// The same for a file kept beside a record: the observer (when one is set) is then told its
// name, once a run however many records it set, after the file was written whole.
void run_record_keep_beside_record(const char* name);
void run_record_kept_observer_set(void (*kept)(const char* name));

// The sum of the picture files that decide play (the landing shape and the floors) as the
// current directory holds them; 0 for files that cannot be read.
std::uint64_t run_data_sum();
// The check byte of the state as it stands now.
std::uint8_t run_state_check();
