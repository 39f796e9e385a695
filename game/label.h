// Texts built in the shared text buffer and drawn in place: a label followed by a number or
// by three letters. Each is called inside an open drawing pass.
#pragma once
#include <cstdint>

// Draws `label` followed by the decimal form of `value` at (x, y).
void label_draw_number(int x, int y, const char* label, std::int64_t value);
// Draws `label` followed by the three texts joined without separator (null texts are empty).
void label_draw_letters(int x, int y, const char* label, char* const letters[3]);
