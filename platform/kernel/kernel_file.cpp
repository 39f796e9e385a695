// Kernel files over the operating system's (platform/kernel/system_file_private.h), with the access rights
// and dispositions of CreateFileA; a file that is emptied and written again is replaced
// atomically.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/fault.h"
#include "platform/kernel.h"
#include "platform/kernel_data.h"
#include "platform/kernel_files.h"
#include "platform/kernel/system_file_private.h"

namespace {
struct OpenFile {
  SystemFile* system;
  bool can_read;
  bool can_write;
  // A replacement (CREATE_ALWAYS, TRUNCATE_EXISTING) takes its target's place at close,
  // unless a write failed.
  bool write_failed = false;
};

// Handles are checked against the files still open, so a stale or foreign handle fails
// instead of touching memory.
std::mutex files_lock;
std::unordered_set<OpenFile*>& open_files() {
  static std::unordered_set<OpenFile*> files;
  return files;
}

OpenFile* file_of(HANDLE handle) {
  std::lock_guard guard(files_lock);
  auto* file = static_cast<OpenFile*>(handle);
  return open_files().contains(file) ? file : nullptr;
}

// Finds and forgets the file in one step, so two closes of one handle cannot both get it.
OpenFile* file_take(HANDLE handle) {
  std::lock_guard guard(files_lock);
  auto* file = static_cast<OpenFile*>(handle);
  return open_files().erase(file) ? file : nullptr;
}

std::string& data_folder() {
  static std::string folder;
  return folder;
}

bool name_ends_with(const char* name, std::size_t length, const char* end) {
  const std::size_t end_length = std::strlen(end);
  return length >= end_length && std::strcmp(name + length - end_length, end) == 0;
}

// The path to open for `name`: pictures and sounds that are only read come from the data
// folder when one is set.
std::string path_of(const char* name, DWORD disposition, bool write) {
  if (data_folder().empty() || write || disposition != OPEN_EXISTING || !kernel_data_file(name))
    return name;
  return data_folder() + "/" + name;
}

void set_out(DWORD* out, DWORD value) {
  if (out) *out = value;
}

// Emptying a file in place would leave an empty or short file to whoever reads it (or to a
// crash) before the writes are done, so the dispositions that empty it write a replacement.
SystemFile* system_open(const char* name, DWORD disposition, bool read, bool write) {
  switch (disposition) {
    case CREATE_NEW: return system_file_open(name, SystemOpen::new_only, read, write);
    case CREATE_ALWAYS: return system_file_open_replacement(name, false, read);
    case OPEN_EXISTING: return system_file_open(name, SystemOpen::existing, read, write);
    case OPEN_ALWAYS: return system_file_open(name, SystemOpen::existing_or_new, read, write);
    case TRUNCATE_EXISTING: return system_file_open_replacement(name, true, read);
    default: return nullptr;
  }
}

std::atomic<bool> writes_refused{false};

BOOL write_failed(OpenFile& file) {
  file.write_failed = true;
  return FALSE;
}
}  // namespace

void kernel_file_writes_refuse(bool refused) { writes_refused = refused; }

bool kernel_file_writes_refused() { return writes_refused; }

HANDLE CreateFileA(const char* name, DWORD access, DWORD /*share_mode*/, void* security,
                   DWORD disposition, DWORD /*flags_and_attributes*/, HANDLE template_file) {
  if (fault_should_fail(FaultKey::kernel_create_file)) return INVALID_HANDLE_VALUE;
  const bool read = access & GENERIC_READ;
  const bool write = access & GENERIC_WRITE;
  // Emptying a file needs the right to write it.
  if (!name || !*name || security || template_file ||
      (disposition == TRUNCATE_EXISTING && !write) || (write && writes_refused)) {
    return INVALID_HANDLE_VALUE;
  }
  // A replacement opens for both (it starts empty); the handle still may only do what it
  // asked for.
  SystemFile* system =
      system_open(path_of(name, disposition, write).c_str(), disposition, read, write);
  if (!system) return INVALID_HANDLE_VALUE;
  auto* file = new OpenFile{system, read, write};
  std::lock_guard guard(files_lock);
  open_files().insert(file);
  return file;
}

bool kernel_data_file(const char* name) {
  const std::size_t length = std::strlen(name);
  return std::strpbrk(name, "/\\:") == nullptr &&
         (name_ends_with(name, length, ".bmp") || name_ends_with(name, length, ".wav"));
}

void kernel_data_folder_set(const char* folder) { data_folder() = folder; }

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes_to_read, DWORD* bytes_read,
              void* overlapped) {
  set_out(bytes_read, 0);
  OpenFile* file = file_of(handle);
  if (!file || !file->can_read || overlapped || (!buffer && bytes_to_read) ||
      fault_should_fail(FaultKey::kernel_read_file)) {
    return FALSE;
  }
  const std::int64_t done = system_file_read(file->system, buffer, bytes_to_read);
  if (done < 0) return FALSE;
  set_out(bytes_read, static_cast<DWORD>(done));
  return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD bytes_to_write, DWORD* bytes_written,
               void* overlapped) {
  set_out(bytes_written, 0);
  OpenFile* file = file_of(handle);
  if (!file || !file->can_write || overlapped || (!buffer && bytes_to_write)) return FALSE;
  if (fault_should_fail(FaultKey::kernel_write_file)) return write_failed(*file);
  std::uint32_t done = 0;
  const bool whole = system_file_write(file->system, buffer, bytes_to_write, done);
  set_out(bytes_written, done);
  return whole ? TRUE : write_failed(*file);
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distance_high, DWORD method) {
  OpenFile* file = file_of(handle);
  if (!file || method > FILE_END || fault_should_fail(FaultKey::kernel_set_file_pointer)) {
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the two make one signed 64-bit distance; without, the low part is signed.
  const std::int64_t offset =
      distance_high ? static_cast<std::int64_t>(
                          (static_cast<std::uint64_t>(static_cast<DWORD>(*distance_high)) << 32) |
                          static_cast<DWORD>(distance))
                    : distance;
  const std::int64_t position =
      system_file_seek(file->system, offset, static_cast<SystemSeek>(method));
  if (position < 0) return INVALID_SET_FILE_POINTER;
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, DWORD* size_high) {
  OpenFile* file = file_of(handle);
  const std::int64_t measured = file && !fault_should_fail(FaultKey::kernel_get_file_size)
                                    ? system_file_size(file->system)
                                    : -1;
  if (measured < 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<std::uint64_t>(measured);
  set_out(size_high, static_cast<DWORD>(size >> 32));
  return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE handle) {
  OpenFile* file = file_take(handle);
  if (!file) return FALSE;
  // A failed close still gives the handle up, as close(2) does: nobody could close it later.
  const bool failed = fault_should_fail(FaultKey::kernel_close_handle);
  const bool done = system_file_close(file->system, !failed && !file->write_failed);
  delete file;
  return failed || !done ? FALSE : TRUE;
}
