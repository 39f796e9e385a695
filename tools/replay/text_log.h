// The texts drawn in a frame, with position and colour, collected from the GDI text hook.
#pragma once
#include <string>

// Starts collecting every text drawn.
void text_log_start();
// The frame's texts as one JSON object: {"frame": N, "texts": [[x, y, colour, text], ...]},
// colour as 0x00BBGGRR.
std::string text_log_line(int frame);
// Forgets the texts collected so far (after each frame).
void text_log_clear();
