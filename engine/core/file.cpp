// Buffered files: one buffer per file serves reads and writes, switching as the calls demand.
#include "core/file_private.h"

#include <cstring>

#include "platform/kernel.h"
#include "core/globals_private.h"
#include "core/object_table.h"
#include "core/runtime_private.h"
#include "core/text.h"

namespace {
// The size of each file's buffer. A read needing this many bytes or more beyond what is buffered,
// and a write of this many or more, bypasses it.
constexpr std::int32_t buffer_bytes = 4096;
// The text buffer grows by this many bytes at a time while a line is read.
constexpr int line_room_step = 4096;
constexpr std::int32_t reading = 1;
constexpr std::int32_t writing = 0;
constexpr int files_step = 16;

// The table lives in the runtime globals, so it exists only after files_init.
ObjectTable* file_table() { return runtime_globals().file_table; }

FileRecord* file_record(std::intptr_t number) {
  return static_cast<FileRecord*>(table_get(file_table(), number));
}

// Longs and single bytes are the common case; they avoid the general copy.
void copy_bytes(unsigned char* to, const unsigned char* from, std::int32_t n) {
  switch (n) {
    case 0: return;
    case 1: to[0] = from[0]; return;
    case 2:
      to[0] = from[0];
      to[1] = from[1];
      return;
    case 4:
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = from[3];
      return;
    default: std::memcpy(to, from, static_cast<std::size_t>(n));
  }
}

// The ReadFile result is not checked: `got` stays 0 on failure, so a failed read looks like the
// end of the file.
DWORD system_read(HANDLE handle, void* destination, std::int32_t n) {
  DWORD got = 0;
  ReadFile(handle, destination, static_cast<DWORD>(n), &got, nullptr);
  return got;
}

DWORD system_write(HANDLE handle, const void* source, std::int32_t n) {
  DWORD put = 0;
  WriteFile(handle, source, static_cast<DWORD>(n), &put, nullptr);
  return put;
}

// Steps 2 to 5 of create and open: `handle` is what CreateFileA gave.
std::intptr_t file_adopt(std::intptr_t number, FileRecord* record, HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || !handle) {
    if (number == -1) table_release(file_table(), reinterpret_cast<std::intptr_t>(record));
    return 0;
  }
  record->handle = handle;
  record->buffer = static_cast<unsigned char*>(HeapAlloc(runtime_object_heap(), 0, buffer_bytes));
  record->buffer_size = buffer_bytes;
  record->count = 0;
  record->filled = 0;
  // Starting in reading mode with nothing buffered makes the first read refill and the first write
  // switch modes with nothing to seek back over.
  record->mode = reading;
  return number == -1 ? reinterpret_cast<std::intptr_t>(record)
                      : reinterpret_cast<std::intptr_t>(handle);
}

// Reads one byte; false at the end of the file.
bool read_byte(FileRecord* record, unsigned char* byte) {
  if (record->buffer) return file_read_bytes(record, byte, 1) == 1;
  return system_read(record->handle, byte, 1) == 1;
}

// Gives back the byte just read, so that the next read delivers it again.
void unread_byte(FileRecord* record) {
  // With a buffer, raising `count` moves the next byte (at filled - count) back onto the one just
  // delivered. This holds only straight after a read in reading mode.
  if (record->buffer)
    ++record->count;
  else
    SetFilePointer(record->handle, -1, nullptr, FILE_CURRENT);
}

std::int32_t read_raw(FileRecord* record, unsigned char* destination, std::int32_t n) {
  if (record->buffer) return file_read_bytes(record, destination, n);
  return static_cast<std::int32_t>(system_read(record->handle, destination, n));
}

std::int32_t write_raw(FileRecord* record, const unsigned char* source, std::int32_t n) {
  if (record->buffer) return file_write_bytes(record, source, n);
  return static_cast<std::int32_t>(system_write(record->handle, source, n));
}

// Reads the rest of a line into the text buffer from `at`; returns its length.
int line_read(FileRecord* record, int at) {
  int length = 0;
  int room = line_room_step;
  unsigned char byte = 0;
  while (read_byte(record, &byte) && byte != 0 && byte != '\n') {
    if (byte == '\r') {
      unsigned char next = 0;
      if (read_byte(record, &next) && next != '\n') unread_byte(record);
      break;
    }
    text_buffer().data[at + length++] = static_cast<char>(byte);
    if (length == room) {
      room += line_room_step;
      // Without more room the line ends here; what is left reads as the next line.
      if (!text_reserve(room, at)) break;
    }
  }
  return length;
}

// The table frees what the program left open, where nobody is left to hear of a failure.
void file_table_free(std::intptr_t number) { file_close(number); }
}  // namespace

void files_init() {
  runtime_globals().file_table = table_create(sizeof(FileRecord), files_step, file_table_free);
}

// CREATE_ALWAYS empties or creates the file. The fallback uses TRUNCATE_EXISTING, so a missing
// file that could not be created still fails.
std::intptr_t file_create(std::intptr_t number, const char* name) {
  auto* record = static_cast<FileRecord*>(table_slot(file_table(), number));
  if (!record) return 0;
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A file that cannot be opened for both is at least emptied, and then only written.
    handle =
        CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  }
  return file_adopt(number, record, handle);
}

std::intptr_t file_open(std::intptr_t number, const char* name) {
  auto* record = static_cast<FileRecord*>(table_slot(file_table(), number));
  if (!record) return 0;
  // OPEN_ALWAYS creates a missing file empty, so opening fails only when the file cannot be
  // accessed.
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file_adopt(number, record, handle);
}

// In writing mode the first buffer_size - count bytes are pending. The buffer is marked empty
// whatever the write achieved, so a short write loses the rest. The result, 0 for reading mode or
// no buffer, is the bytes actually written.
std::int32_t file_flush(FileRecord* record) {
  if (!record->buffer || record->mode == reading) return 0;
  const std::int32_t pending = record->buffer_size - record->count;
  record->count = record->buffer_size;
  return pending > 0
             ? static_cast<std::int32_t>(system_write(record->handle, record->buffer, pending))
             : 0;
}

// The last refill put `filled` bytes at the buffer's start, of which the last `count` are
// undelivered. With filled 4096 and count 100, the next byte is at offset 3996. Coming from
// writing, the pending bytes are written first and count 0 forces a refill.
std::int32_t file_read_bytes(FileRecord* record, void* destination, std::int32_t n) {
  if (!record->buffer || n <= 0) return 0;
  auto* out = static_cast<unsigned char*>(destination);
  if (record->mode == writing) {
    file_flush(record);
    record->mode = reading;
    record->count = 0;
  }
  const unsigned char* undelivered = record->buffer + (record->filled - record->count);
  if (record->count >= n) {
    copy_bytes(out, undelivered, n);
    record->count -= n;
    return n;
  }
  const std::int32_t copied = record->count;
  copy_bytes(out, undelivered, copied);
  record->count = 0;
  const std::int32_t need = n - copied;
  // Large requests go straight into the destination and leave the buffer empty. For example, n
  // 5000 with count 100 copies 100 bytes and reads the remaining 4900 directly.
  if (need >= record->buffer_size) {
    return copied + static_cast<std::int32_t>(system_read(record->handle, out + copied, need));
  }
  // Near the end of the file `got` can fall short of `need`, so fewer than n bytes are returned.
  const auto got =
      static_cast<std::int32_t>(system_read(record->handle, record->buffer, record->buffer_size));
  record->filled = got;
  const std::int32_t take = need < got ? need : got;
  copy_bytes(out + copied, record->buffer, take);
  record->count = got - take;
  return copied + take;
}

std::int32_t file_write_bytes(FileRecord* record, const void* source, std::int32_t n) {
  if (!record->buffer || n <= 0) return 0;
  const auto* in = static_cast<const unsigned char*>(source);
  // The system's file position sits past the read-ahead, so it is moved back over the `count`
  // undelivered bytes.
  if (record->mode == reading) {
    // Writing continues right after the last byte delivered, not after the read-ahead.
    if (record->count > 0) SetFilePointer(record->handle, -record->count, nullptr, FILE_CURRENT);
    record->mode = writing;
    record->count = record->buffer_size;
  }
  // Strictly greater means the buffer never fills completely. With count 4 and n 4, the pending
  // bytes are flushed first and the 4 bytes start a fresh buffer, leaving count 4092.
  if (record->count > n) {
    copy_bytes(record->buffer + (record->buffer_size - record->count), in, n);
    record->count -= n;
    return n;
  }
  file_flush(record);
  // Flushing before the direct write keeps earlier buffered bytes ahead of these in the file.
  if (n >= record->buffer_size)
    return static_cast<std::int32_t>(system_write(record->handle, in, n));
  copy_bytes(record->buffer, in, n);
  record->count -= n;
  return n;
}

// Missing bytes stay 0. If only 01 02 remain, the result is 0x0201, which is 513.
std::int32_t file_read_long(std::intptr_t number) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  if (FileRecord* record = file_record(number)) read_raw(record, bytes, 4);
  const std::uint32_t value =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

void file_read_line(std::intptr_t number, int at) {
  // If this first reservation fails, nothing changes, not even the text position. A number without
  // a file gives an empty line at `at`.
  if (!text_reserve(line_room_step, at)) return;
  FileRecord* record = file_record(number);
  const int length = record ? line_read(record, at) : 0;
  TextBuffer& text = text_buffer();
  text.data[at + length] = '\0';
  text.position = at + length;
}

std::int32_t file_write_block(std::intptr_t number, const void* source, std::int32_t n) {
  FileRecord* record = file_record(number);
  if (!record || !source || n <= 0) return 0;
  return write_raw(record, static_cast<const unsigned char*>(source), n);
}

std::int32_t file_write_long(std::intptr_t number, std::int32_t value) {
  FileRecord* record = file_record(number);
  if (!record) return 0;
  const auto bits = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  return write_raw(record, bytes, 4);
}

std::int32_t file_write_text(std::intptr_t number, const char* text) {
  FileRecord* record = file_record(number);
  if (!record || !text) return 0;
  const std::size_t length = std::strlen(text);
  // An empty text writes nothing and gives 0. No terminator is written. Lengths beyond INT32_MAX
  // are refused because the count is 32-bit.
  if (length == 0 || length > INT32_MAX) return 0;
  return write_raw(record, reinterpret_cast<const unsigned char*>(text),
                   static_cast<std::int32_t>(length));
}

std::int32_t file_close(std::intptr_t number) {
  FileRecord* record = file_record(number);
  if (!record) return 0;
  bool written = true;
  if (record->buffer) {
    // Pending is taken before flushing, because file_flush resets `count`. An unbuffered file
    // counts as fully written.
    const std::int32_t pending = record->mode == writing ? record->buffer_size - record->count : 0;
    written = file_flush(record) == pending;
    HeapFree(runtime_object_heap(), 0, record->buffer);
  }
  const bool closed = CloseHandle(record->handle);
  // The record is released even when CloseHandle fails, so the number is free again either way.
  table_release(file_table(), number);
  return written && closed ? 1 : 0;
}

// The table's free callback, file_table_free, closes each remaining file through file_close.
void files_end() { table_free_all(file_table()); }

namespace {
// All the bytes of an open file.
bool handle_read_whole(HANDLE handle, std::vector<std::uint8_t>& bytes) {
  // Only the low 32 bits of the size are asked for. A single ReadFile must then deliver all of
  // them, and an empty file succeeds without reading.
  const DWORD size = GetFileSize(handle, nullptr);
  if (size == INVALID_FILE_SIZE) return false;
  bytes.resize(size);
  DWORD got = 0;
  return size == 0 || (ReadFile(handle, bytes.data(), size, &got, nullptr) && got == size);
}
}  // namespace

bool file_load(const char* name, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  HANDLE handle =
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool whole = handle_read_whole(handle, bytes);
  CloseHandle(handle);
  // Clearing on failure means a caller never sees part of a file.
  if (!whole) bytes.clear();
  return whole;
}
