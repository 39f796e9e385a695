// The shared text buffer in which texts are built and used in place, string values (owned
// zero-terminated texts in the string heap) and decimal formatting.
#pragma once
#include <cstdint>

// Positions are offsets, because `data` moves when the buffer grows. After every append
// data[position] is a zero byte.
struct TextBuffer {
  char* data;
  std::int32_t position;  // where the next piece goes; the text being built ends here
  std::int32_t capacity;
};

// The one buffer of the process, set up by runtime_start.
TextBuffer& text_buffer();

// Room for n bytes at offset `at`; returns data + at (valid until the next growth) and sets
// position = at + n. Grows to the larger of position and `at`, plus n, plus 16384 when the
// room runs short. Null (nothing changed) for a negative n or `at`, or when the heap fails.
char* text_reserve(int n, int at);
// position -= n.
void text_rewind(int n);
// Appends a zero-terminated text at position; null writes only the zero byte.
void text_append(const char* text);
// Writes the decimal form of `value` at `at`; position = at + its length, on a zero byte.
void text_from_int(std::int64_t value, int at);

// String values: null is the empty string; a text of length n lives in an n + 5 byte block.
// Moves the text from `from` up to position into `*variable` (resizing its block) and sets
// position back to `from`. An empty text gives a block, not null.
void text_store(char** variable, int from);
// A new block with a copy of `text` for a variable that holds none; null text does nothing.
void string_new(char** variable, const char* text);
// Resizes the variable's block to fit a copy of `text`; null text frees it and leaves null.
void string_set(char** variable, const char* text);
// Frees a string value; null is ignored.
void string_free(char* value);
