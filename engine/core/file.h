// Buffered files, numbered like every engine object: one 4096-byte buffer per file serves
// reads and writes alike. Longs are 4 bytes little-endian; lines end at LF, CR, CR LF, a
// zero byte or the end of the file.
#pragma once
#include <cstdint>
#include <vector>

// Creates the file table.
void files_init();
// Creates (or empties) a file for reading and writing; an existing file that cannot be
// opened so is emptied write-only. The result is nonzero on success (the record's handle
// for number -1), 0 on failure, which leaves no file under the number.
std::intptr_t file_create(std::intptr_t number, const char* name);
// Opens a file for reading and writing at position 0, creating a missing one empty.
std::intptr_t file_open(std::intptr_t number, const char* name);

// Every operation below on a number without an open file does nothing and returns 0.
// The next 4 bytes as a little-endian signed value; bytes past the end read as 0.
std::int32_t file_read_long(std::intptr_t number);
// Reads the next line into the text buffer at `at`, zero-terminated; position = at + its
// length.
void file_read_line(std::intptr_t number, int at);
// Results are the bytes written.
std::int32_t file_write_block(std::intptr_t number, const void* source, std::int32_t n);
std::int32_t file_write_long(std::intptr_t number, std::int32_t value);
std::int32_t file_write_text(std::intptr_t number, const char* text);
// Writes out the pending bytes, closes the file and frees its record; -1 is ignored. 1 when
// every byte written reached the file and the system closed it (a created file has then taken
// its name's place), 0 otherwise: a failed write, a failed close, no such file.
std::int32_t file_close(std::intptr_t number);
// Closes every open file as file_close does.
void files_end();

// The whole file `name` in `bytes`, opened only to read it and without a number (the game's
// pictures may be read-only, or where the platform keeps them rather than the working
// directory); false, with `bytes` empty, when it cannot be read whole.
bool file_load(const char* name, std::vector<std::uint8_t>& bytes);
