// The operating system's files beneath the kernel's file handles: POSIX descriptors on Linux
// and in the browser (system_file_posix.cpp), Win32 handles opened by wide-character paths
// on Windows (system_file_win32.cpp). Paths are UTF-8. Plain types only, so the Windows side
// can include the system's own headers beside this one.
#pragma once
#include <cstdint>

// An open file of the operating system, owned by whoever opened it until system_file_close.
struct SystemFile;

enum class SystemOpen { existing, new_only, existing_or_new };

// Opens the regular file at `path` to read and/or write it (at least one). Null when it
// cannot be opened, or is a directory or another non-regular file.
SystemFile* system_file_open(const char* path, SystemOpen how, bool read, bool write);

// Opens an empty file that will replace the one at `path` (what a link there points to):
// a new one beside it, named `<name>.new-` and a mark no other process picks (on POSIX 16
// random hex digits, held under a lock while it is written; on Windows the process id and a
// count), so the name keeps the old bytes until system_file_close puts the new ones there; a
// crash in between leaves the old file.
// Refuses what emptying the file in place would refuse: a directory, a file without the
// rights asked (`read` asks to read it too), a missing file when `must_exist`.
// On POSIX it first drops the temporaries of that name whose saves were killed: those no
// process holds the lock of (nor writes in this one).
SystemFile* system_file_open_replacement(const char* path, bool must_exist, bool read);

// Reads up to `bytes`, fewer only at the end of the file; -1 on failure.
std::int64_t system_file_read(SystemFile* file, void* buffer, std::uint32_t bytes);
// Writes all `bytes`; on failure gives false, with `written` saying how many reached the file.
bool system_file_write(SystemFile* file, const void* buffer, std::uint32_t bytes,
                       std::uint32_t& written);

// In the order of the kernel's FILE_BEGIN, FILE_CURRENT, FILE_END.
enum class SystemSeek { begin, current, end };
// Moves the file pointer; gives the new position, -1 on failure (before the start included).
std::int64_t system_file_seek(SystemFile* file, std::int64_t offset, SystemSeek from);
// The file's size in bytes; -1 on failure.
std::int64_t system_file_size(SystemFile* file);

// How many flushes to the disk replacements made in this process: of the new bytes, and of
// the directory after the rename (on Windows: the rename written through). Nothing else can
// tell them from none; the tests read them.
struct SystemFileSyncs {
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
};
SystemFileSyncs system_file_syncs();

// Closes the file and frees `file`. A replacement with `keep` is flushed to the disk and then
// renamed over its target, so the target holds the old bytes or the new ones at any instant,
// a power loss included; without `keep` (a write failed) it is deleted and the old file
// stays. False when a replacement did not take its target's place.
bool system_file_close(SystemFile* file, bool keep);
