// Kernel files over POSIX descriptors, with the access rights and dispositions of CreateFileA.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>

#include "platform/fault.h"
#include "platform/kernel.h"

namespace {
struct OpenFile {
  int fd;
  bool can_read;
  bool can_write;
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

// open(2) flags for a disposition; -1 for one we do not know.
int disposition_flags(DWORD disposition) {
  switch (disposition) {
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: return -1;
  }
}

int access_flags(bool read, bool write) {
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

void set_out(DWORD* out, DWORD value) {
  if (out) *out = value;
}
}  // namespace

HANDLE CreateFileA(const char* name, DWORD access, DWORD /*share_mode*/, void* security,
                   DWORD disposition, DWORD /*flags_and_attributes*/, HANDLE template_file) {
  if (fault_should_fail("CreateFileA")) return INVALID_HANDLE_VALUE;
  const int flags = disposition_flags(disposition);
  const bool read = access & GENERIC_READ;
  const bool write = access & GENERIC_WRITE;
  // Emptying a file needs the right to write it.
  if (!name || !*name || security || template_file || flags < 0 ||
      (disposition == TRUNCATE_EXISTING && !write)) {
    return INVALID_HANDLE_VALUE;
  }
  // O_TRUNC on a read-only descriptor is undefined, so a read-only CREATE_ALWAYS opens for
  // both; the handle still may not write.
  const bool open_write = write || (flags & O_TRUNC);
  const int fd = ::open(name, flags | access_flags(read || !open_write, open_write) | O_CLOEXEC, 0666);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // directories are not files here
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  auto* file = new OpenFile{fd, read, write};
  std::lock_guard guard(files_lock);
  open_files().insert(file);
  return file;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes_to_read, DWORD* bytes_read, void* overlapped) {
  set_out(bytes_read, 0);
  OpenFile* file = file_of(handle);
  if (!file || !file->can_read || overlapped || (!buffer && bytes_to_read) ||
      fault_should_fail("ReadFile")) {
    return FALSE;
  }
  DWORD done = 0;
  while (done < bytes_to_read) {
    const ssize_t got = ::read(file->fd, static_cast<char*>(buffer) + done, bytes_to_read - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FALSE;
    if (got == 0) break;  // end of file
    done += static_cast<DWORD>(got);
  }
  set_out(bytes_read, done);
  return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD bytes_to_write, DWORD* bytes_written,
               void* overlapped) {
  set_out(bytes_written, 0);
  OpenFile* file = file_of(handle);
  if (!file || !file->can_write || overlapped || (!buffer && bytes_to_write) ||
      fault_should_fail("WriteFile")) {
    return FALSE;
  }
  DWORD done = 0;
  while (done < bytes_to_write) {
    const ssize_t put =
        ::write(file->fd, static_cast<const char*>(buffer) + done, bytes_to_write - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      set_out(bytes_written, done);
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  set_out(bytes_written, done);
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distance_high, DWORD method) {
  OpenFile* file = file_of(handle);
  if (!file || method > FILE_END || fault_should_fail("SetFilePointer")) {
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the two make one signed 64-bit distance; without, the low part is signed.
  const off_t offset =
      distance_high ? static_cast<off_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distance_high)) << 32) |
                                         static_cast<DWORD>(distance))
                    : static_cast<off_t>(distance);
  static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const off_t position = ::lseek(file->fd, offset, whence[method]);
  if (position < 0) return INVALID_SET_FILE_POINTER;
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, DWORD* size_high) {
  OpenFile* file = file_of(handle);
  struct stat info {};
  if (!file || fault_should_fail("GetFileSize") || ::fstat(file->fd, &info) != 0) {
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  set_out(size_high, static_cast<DWORD>(size >> 32));
  return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE handle) {
  OpenFile* file = file_of(handle);
  if (!file) return FALSE;
  {
    std::lock_guard guard(files_lock);
    open_files().erase(file);
  }
  ::close(file->fd);
  delete file;
  // A failed close still gives the handle up, as close(2) does: nobody could close it later.
  return fault_should_fail("CloseHandle") ? FALSE : TRUE;
}
