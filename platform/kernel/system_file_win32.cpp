// The operating system's files on Windows: wide-character paths from UTF-8 (so names with
// any letters work), handles shared for reading, writing and deleting as POSIX files are, and
// replacements flushed and then moved over their target with write-through.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/kernel/system_file_private.h"

struct SystemFile {
  HANDLE handle;
  // A replacement is written to `temporary` beside `target` and moved over it at close.
  std::wstring target;
  std::wstring temporary;
};

namespace {
// Another handle on the file (ours, or a reader's that shares deletion) must not stop a
// replacement from taking the name.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Empty for text that is not UTF-8.
std::wstring wide_path(const char* path) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  wide.pop_back();  // the terminator, which the string keeps on its own
  return wide;
}

DWORD creation(SystemOpen how) {
  switch (how) {
    case SystemOpen::new_only: return CREATE_NEW;
    case SystemOpen::existing_or_new: return OPEN_ALWAYS;
    case SystemOpen::existing: break;
  }
  return OPEN_EXISTING;
}

DWORD access_rights(bool read, bool write) {
  return (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
}

// Directories do not open without a flag we never pass; devices and pipes are refused here.
SystemFile* regular_or_close(HANDLE handle, std::wstring target, std::wstring temporary) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) == FILE_TYPE_DISK)
    return new SystemFile{handle, std::move(target), std::move(temporary)};
  CloseHandle(handle);
  return nullptr;
}

// The final path of the file `path` names (through links), or empty when it cannot be
// opened with the rights asked; `missing` tells whether it does not exist.
std::wstring existing_target(const std::wstring& path, DWORD rights, bool& missing) {
  HANDLE old = CreateFileW(path.c_str(), rights, share_all, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = old == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  missing = error == ERROR_FILE_NOT_FOUND;
  if (old == INVALID_HANDLE_VALUE) return {};
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(old, final_path.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (length >= MAX_PATH) {
    final_path.resize(length);
    length = GetFinalPathNameByHandleW(old, final_path.data(), length, FILE_NAME_NORMALIZED);
  }
  const bool regular = GetFileType(old) == FILE_TYPE_DISK;
  CloseHandle(old);
  if (!regular || length == 0 || length >= final_path.size()) return {};
  final_path.resize(length);
  return final_path;
}
// Flushes with a count the tests can read: `done` passed on.
std::atomic<std::uint64_t> file_syncs{0};
std::atomic<std::uint64_t> directory_syncs{0};
bool counted(BOOL done, std::atomic<std::uint64_t>& count) {
  count.fetch_add(1);
  return done != 0;
}
}  // namespace

SystemFile* system_file_open(const char* path, SystemOpen how, bool read, bool write) {
  const std::wstring wide = wide_path(path);
  if (wide.empty()) return nullptr;
  return regular_or_close(CreateFileW(wide.c_str(), access_rights(read, write), share_all, nullptr,
                                      creation(how), FILE_ATTRIBUTE_NORMAL, nullptr),
                          {}, {});
}

SystemFile* system_file_open_replacement(const char* path, bool must_exist, bool read) {
  const std::wstring wide = wide_path(path);
  if (wide.empty()) return nullptr;
  // Opening the old file with the rights asked refuses what emptying it in place would.
  bool missing = false;
  std::wstring target = existing_target(wide, access_rights(read, true), missing);
  if (target.empty() && (!missing || must_exist)) return nullptr;
  if (target.empty()) target = wide;
  const std::wstring stem = target + L".new-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temporary = stem + std::to_wstring(attempt);
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
      return regular_or_close(handle, std::move(target), std::move(temporary));
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return nullptr;
}

std::int64_t system_file_read(SystemFile* file, void* buffer, std::uint32_t bytes) {
  std::uint32_t done = 0;
  while (done < bytes) {
    DWORD got = 0;
    if (!ReadFile(file->handle, static_cast<char*>(buffer) + done, bytes - done, &got, nullptr))
      return -1;
    if (got == 0) break;  // end of file
    done += got;
  }
  return done;
}

bool system_file_write(SystemFile* file, const void* buffer, std::uint32_t bytes,
                       std::uint32_t& written) {
  written = 0;
  while (written < bytes) {
    DWORD put = 0;
    if (!WriteFile(file->handle, static_cast<const char*>(buffer) + written, bytes - written, &put,
                   nullptr) ||
        put == 0) {
      return false;
    }
    written += put;
  }
  return true;
}

std::int64_t system_file_seek(SystemFile* file, std::int64_t offset, SystemSeek from) {
  static constexpr DWORD method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file->handle, distance, &position, method[static_cast<int>(from)]))
    return -1;
  return position.QuadPart;
}

std::int64_t system_file_size(SystemFile* file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file->handle, &size) ? size.QuadPart : -1;
}

SystemFileSyncs system_file_syncs() { return {file_syncs.load(), directory_syncs.load()}; }

bool system_file_close(SystemFile* file, bool keep) {
  bool done = true;
  if (file->temporary.empty()) {
    CloseHandle(file->handle);
  } else {
    const bool written = keep && counted(FlushFileBuffers(file->handle), file_syncs);
    const bool closed = CloseHandle(file->handle);
    // Written through, the move is on the disk when it returns: the directory's flush.
    done = written && closed &&
           counted(MoveFileExW(file->temporary.c_str(), file->target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
                   directory_syncs);
    if (!done) DeleteFileW(file->temporary.c_str());
  }
  delete file;
  return done;
}
