// The files' insides, for the engine only: the file record and the buffer mechanics.
#pragma once
#include <cstdint>

#include "platform/win_types.h"
#include "core/file.h"

struct FileRecord {
  HANDLE handle;             // nonzero while open
  unsigned char* buffer;     // or null: the file is then unbuffered
  std::int32_t buffer_size;  // 4096
  std::int32_t count;        // reading: bytes not yet delivered; writing: bytes still free
  std::int32_t filled;       // reading: bytes the last refill put into the buffer
  std::int32_t mode;         // 1 reading (also right after opening), 0 writing
};

// The buffer mechanics under the operations above.
std::int32_t file_flush(FileRecord* record);
std::int32_t file_read_bytes(FileRecord* record, void* destination, std::int32_t n);
std::int32_t file_write_bytes(FileRecord* record, const void* source, std::int32_t n);
