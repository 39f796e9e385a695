// The replay trace: one JSON object per presented frame with the screen, the pointer, the
// trailing cursor and, in play, the run's state; floats print so that they read back as the
// same float32.
#pragma once
#include <string>

// Starts noting the sounds the game plays.
void trace_start();
// The trace line of presented frame `frame`, from the game state as it stands at the flip,
// with the sounds played since the previous line as [number, mode] pairs and, in play, the
// best records as read [score, floor, round].
std::string trace_line(int frame);
