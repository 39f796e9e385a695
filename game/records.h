// The three best records (score, floor, round), each kept with its holder's three letters
// in a 7-byte file of its own in the current directory: a little-endian int32, then the
// letters.
#pragma once

// Reads "floor", "Round" and "score" into the game state; a missing file is created empty
// and reads as 0 with empty holders.
void records_read();
// After a run: writes every record the run has beaten, if the run is settled.
void records_save();

// The comparisons that open the name entry and decide the saving.
bool record_score_broken();
bool record_floor_broken();
bool record_round_broken();
