// Kernel files over POSIX descriptors, with the access rights and dispositions of CreateFileA;
// a file that is emptied and written again is replaced atomically.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/fault.h"
#include "platform/kernel.h"

namespace {
struct OpenFile {
  int fd;
  bool can_read;
  bool can_write;
  // A replacement (CREATE_ALWAYS, TRUNCATE_EXISTING) is written to `temporary` beside
  // `target` and renamed over it at close, unless a write failed.
  std::string target;
  std::string temporary;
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

bool temporary_in_use(const std::string& temporary) {
  std::lock_guard guard(files_lock);
  for (const OpenFile* file : open_files())
    if (file->temporary == temporary) return true;
  return false;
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

// The part of `path` up to its last slash included; empty for a name alone.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// What a dangling link points to, followed through further links; `name` itself when it is
// no link. Writing there keeps the link, as writing through it in place would.
std::string link_end(const char* name) {
  std::string end = name;
  for (int depth = 0; depth < 40; ++depth) {
    char to[PATH_MAX];
    const ssize_t length = ::readlink(end.c_str(), to, sizeof to - 1);
    if (length < 0) return end;
    const std::string target(to, static_cast<std::size_t>(length));
    end = target.starts_with('/') ? target : directory_of(end) + target;
  }
  return end;
}

// A save killed between opening its replacement and the rename leaves `<name>.new-PID-N`
// behind. One whose process is gone (or is this process, which does not have it open: an
// earlier process with the same number, as every page on the web has) is dropped.
bool temporary_stale(const std::string& path, const std::string& prefix, const char* name) {
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  char* rest = nullptr;
  const long pid = std::strtol(name + prefix.size(), &rest, 10);
  if (rest == name + prefix.size() || *rest != '-' || pid <= 0) return false;
  const char* attempt = rest + 1;
  std::strtol(attempt, &rest, 10);
  if (rest == attempt || *rest != '\0') return false;
  if (pid == ::getpid()) return !temporary_in_use(path);
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void temporaries_sweep(const std::string& target) {
  const std::string directory = directory_of(target);
  const std::string prefix = target.substr(directory.size()) + ".new-";
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string path = directory + entry->d_name;
    if (temporary_stale(path, prefix, entry->d_name)) ::unlink(path.c_str());
  }
  ::closedir(listing);
}

// Opens the file that will replace `name`: a new one beside it (beside what a link points
// to), named after it and unused, with the mode of the file it replaces. Emptying in place
// would leave an empty or short file to whoever reads it (or to a crash) before the writes
// are done; this way the name holds the old bytes until the close puts the new ones there.
int replacement_open(const char* name, DWORD disposition, OpenFile& file) {
  const int rights = W_OK | (file.can_read ? R_OK : 0);
  struct stat old {};
  const bool exists = ::stat(name, &old) == 0;
  if (!exists && (disposition == TRUNCATE_EXISTING || errno != ENOENT)) return -1;
  // The same refusals as emptying it in place: directories, files without the rights asked.
  if (exists && (!S_ISREG(old.st_mode) || ::access(name, rights) != 0)) return -1;
  char resolved[PATH_MAX];
  file.target = exists && ::realpath(name, resolved) ? resolved : link_end(name);
  temporaries_sweep(file.target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    file.temporary = file.target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(file.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (exists) ::fchmod(fd, old.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  file.temporary.clear();
  return -1;
}

// Makes a rename in the directory of `target` last through a power loss. A failure is not
// the save's: the name already holds the new bytes, and the old record is whole either way.
void directory_sync(const std::string& target) {
  const std::string directory = directory_of(target);
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The replacement's bytes reach the disk before its name does, so the target holds the old
// bytes or the new ones at any instant, a power loss included. After a failed write, sync
// or close the old file stays.
bool replacement_finish(OpenFile& file, bool failed) {
  const bool written = !failed && !file.write_failed && ::fsync(file.fd) == 0;
  const bool closed = ::close(file.fd) == 0;
  if (!written || !closed || ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
    ::unlink(file.temporary.c_str());
    return false;
  }
  directory_sync(file.target);
  return true;
}

BOOL write_failed(OpenFile& file) {
  file.write_failed = true;
  return FALSE;
}
}  // namespace

HANDLE CreateFileA(const char* name, DWORD access, DWORD /*share_mode*/, void* security,
                   DWORD disposition, DWORD /*flags_and_attributes*/, HANDLE template_file) {
  if (fault_should_fail(FaultKey::kernel_create_file)) return INVALID_HANDLE_VALUE;
  const int flags = disposition_flags(disposition);
  const bool read = access & GENERIC_READ;
  const bool write = access & GENERIC_WRITE;
  // Emptying a file needs the right to write it.
  if (!name || !*name || security || template_file || flags < 0 ||
      (disposition == TRUNCATE_EXISTING && !write)) {
    return INVALID_HANDLE_VALUE;
  }
  // A replacement opens for both (it starts empty); the handle still may only do what it
  // asked for.
  auto* file = new OpenFile{-1, read, write, {}, {}, false};
  file->fd = (flags & O_TRUNC) ? replacement_open(name, disposition, *file)
                               : ::open(name, flags | access_flags(read, write) | O_CLOEXEC, 0666);
  struct stat info {};
  if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Directories are not files here.
    if (file->fd >= 0) ::close(file->fd);
    if (!file->temporary.empty()) ::unlink(file->temporary.c_str());
    delete file;
    return INVALID_HANDLE_VALUE;
  }
  std::lock_guard guard(files_lock);
  open_files().insert(file);
  return file;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes_to_read, DWORD* bytes_read, void* overlapped) {
  set_out(bytes_read, 0);
  OpenFile* file = file_of(handle);
  if (!file || !file->can_read || overlapped || (!buffer && bytes_to_read) ||
      fault_should_fail(FaultKey::kernel_read_file)) {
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
  if (!file || !file->can_write || overlapped || (!buffer && bytes_to_write)) return FALSE;
  if (fault_should_fail(FaultKey::kernel_write_file)) return write_failed(*file);
  DWORD done = 0;
  while (done < bytes_to_write) {
    const ssize_t put =
        ::write(file->fd, static_cast<const char*>(buffer) + done, bytes_to_write - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      set_out(bytes_written, done);
      return write_failed(*file);
    }
    done += static_cast<DWORD>(put);
  }
  set_out(bytes_written, done);
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distance_high, DWORD method) {
  OpenFile* file = file_of(handle);
  if (!file || method > FILE_END || fault_should_fail(FaultKey::kernel_set_file_pointer)) {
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
  if (!file || fault_should_fail(FaultKey::kernel_get_file_size) || ::fstat(file->fd, &info) != 0) {
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  set_out(size_high, static_cast<DWORD>(size >> 32));
  return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE handle) {
  OpenFile* file = file_take(handle);
  if (!file) return FALSE;
  // A failed close still gives the handle up, as close(2) does: nobody could close it later.
  const bool failed = fault_should_fail(FaultKey::kernel_close_handle);
  bool done = true;
  if (file->temporary.empty()) ::close(file->fd);
  else done = replacement_finish(*file, failed);
  delete file;
  return failed || !done ? FALSE : TRUE;
}
