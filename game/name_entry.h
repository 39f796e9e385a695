// The name entry: a red title per broken record and a line asking for three letters, typed
// once for every block of the frame, corrected with Backspace and confirmed with Enter.
#pragma once

// One record block at height y, inside the game-over drawing pass. Confirming settles the
// run.
void name_entry_block(const char* title, int y);
