// The operating system's files on POSIX descriptors (Linux, and the browser's file system).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/kernel/system_file_private.h"

struct SystemFile {
  int fd;
  // A replacement is written to `temporary` beside `target` and renamed over it at close.
  std::string target;
  std::string temporary;
};

namespace {
int open_flags(SystemOpen how) {
  switch (how) {
    case SystemOpen::new_only: return O_CREAT | O_EXCL;
    case SystemOpen::existing_or_new: return O_CREAT;
    case SystemOpen::existing: break;
  }
  return 0;
}

int access_flags(bool read, bool write) {
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

// The temporaries this process is writing. Its own lock does not keep them from a sweep where
// locks are not kept apart by open file (the browser's file system takes every lock).
std::mutex temporaries_lock;
std::unordered_set<std::string>& temporaries_open() {
  static std::unordered_set<std::string> names;
  return names;
}

bool temporary_in_use(const std::string& temporary) {
  std::lock_guard guard(temporaries_lock);
  return temporaries_open().contains(temporary);
}

void temporary_track(const std::string& temporary, bool open) {
  std::lock_guard guard(temporaries_lock);
  if (open)
    temporaries_open().insert(temporary);
  else
    temporaries_open().erase(temporary);
}

// Flushes with a count the tests can read.
std::atomic<std::uint64_t> file_syncs{0};
std::atomic<std::uint64_t> directory_syncs{0};
bool counted_sync(int fd, std::atomic<std::uint64_t>& count) {
  count.fetch_add(1);
  return ::fsync(fd) == 0;
}

constexpr std::size_t temporary_mark_digits = 16;

// 16 hex digits from the system's random source: no other process, whatever its number or
// namespace, picks the same. Empty when the source fails.
std::string temporary_mark() {
  unsigned char bytes[temporary_mark_digits / 2];
  if (::getentropy(bytes, sizeof bytes) != 0) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string mark;
  for (const unsigned char byte : bytes) {
    mark += hex[byte >> 4];
    mark += hex[byte & 15];
  }
  return mark;
}

// `path` names the file `fd` has open (not one a sweep removed, nor one put in its place).
bool still_named(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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

// Whether `name` is `prefix` followed by a temporary's mark.
bool temporary_named(const std::string& prefix, const char* name) {
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const char* mark = name + prefix.size();
  return std::strlen(mark) == temporary_mark_digits &&
         std::strspn(mark, "0123456789abcdef") == temporary_mark_digits;
}

// A save killed between opening its replacement and the rename leaves `<name>.new-<mark>`
// behind. Its writer held a lock on it until then, so one whose lock can be taken is left
// over (and one this process is writing is not, whatever the locks say); it is removed
// under the lock, unless it is no longer the file of that name.
void temporary_drop_if_left(const std::string& path) {
  if (temporary_in_use(path)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_named(fd, path)) ::unlink(path.c_str());
  ::close(fd);
}

void temporaries_sweep(const std::string& target) {
  const std::string directory = directory_of(target);
  const std::string prefix = target.substr(directory.size()) + ".new-";
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (temporary_named(prefix, entry->d_name)) temporary_drop_if_left(directory + entry->d_name);
  }
  ::closedir(listing);
}

// Makes a rename in the directory of `target` last through a power loss. A failure is not
// the save's: the name already holds the new bytes, and the old record is whole either way.
void directory_sync(const std::string& target) {
  const std::string directory = directory_of(target);
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  counted_sync(fd, directory_syncs);
  ::close(fd);
}

// Directories are not files here; nor are devices or pipes.
SystemFile* regular_or_close(SystemFile* file) {
  struct stat info {};
  if (::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode)) return file;
  ::close(file->fd);
  if (!file->temporary.empty()) ::unlink(file->temporary.c_str());
  delete file;
  return nullptr;
}
// A new temporary beside `target`, locked for as long as it is being written (`mode` its
// rights when not 0). The lock is taken after the file is made: a sweep that removed it in
// between leaves the name to another, and the next mark is tried.
SystemFile* temporary_open(const std::string& target, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string mark = temporary_mark();
    if (mark.empty()) return nullptr;
    std::string temporary = target + ".new-" + mark;
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !still_named(fd, temporary)) {
      ::close(fd);
      continue;
    }
    if (mode) ::fchmod(fd, mode);
    SystemFile* file = regular_or_close(new SystemFile{fd, target, temporary});
    if (file) temporary_track(temporary, true);
    return file;
  }
  return nullptr;
}
}  // namespace

SystemFileSyncs system_file_syncs() { return {file_syncs.load(), directory_syncs.load()}; }

SystemFile* system_file_open(const char* path, SystemOpen how, bool read, bool write) {
  const int fd = ::open(path, open_flags(how) | access_flags(read, write) | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return regular_or_close(new SystemFile{fd, {}, {}});
}

SystemFile* system_file_open_replacement(const char* path, bool must_exist, bool read) {
  const int rights = W_OK | (read ? R_OK : 0);
  struct stat old {};
  const bool exists = ::stat(path, &old) == 0;
  if (!exists && (must_exist || errno != ENOENT)) return nullptr;
  // The same refusals as emptying it in place: directories, files without the rights asked.
  if (exists && (!S_ISREG(old.st_mode) || ::access(path, rights) != 0)) return nullptr;
  char resolved[PATH_MAX];
  const std::string target = exists && ::realpath(path, resolved) ? resolved : link_end(path);
  temporaries_sweep(target);
  return temporary_open(target, exists ? old.st_mode & 07777 : 0);
}

std::int64_t system_file_read(SystemFile* file, void* buffer, std::uint32_t bytes) {
  std::uint32_t done = 0;
  while (done < bytes) {
    const ssize_t got = ::read(file->fd, static_cast<char*>(buffer) + done, bytes - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // end of file
    done += static_cast<std::uint32_t>(got);
  }
  return done;
}

bool system_file_write(SystemFile* file, const void* buffer, std::uint32_t bytes,
                       std::uint32_t& written) {
  written = 0;
  while (written < bytes) {
    const ssize_t put =
        ::write(file->fd, static_cast<const char*>(buffer) + written, bytes - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    written += static_cast<std::uint32_t>(put);
  }
  return true;
}

std::int64_t system_file_seek(SystemFile* file, std::int64_t offset, SystemSeek from) {
  static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const off_t position =
      ::lseek(file->fd, static_cast<off_t>(offset), whence[static_cast<int>(from)]);
  return position < 0 ? -1 : position;
}

std::int64_t system_file_size(SystemFile* file) {
  struct stat info {};
  return ::fstat(file->fd, &info) == 0 ? info.st_size : -1;
}

bool system_file_close(SystemFile* file, bool keep) {
  bool done = true;
  if (file->temporary.empty()) {
    ::close(file->fd);
  } else {
    // The lock is held until the temporary has its target's name, or is gone. The bytes are
    // on the disk once the flush succeeds, so the close cannot lose them.
    const bool written = keep && counted_sync(file->fd, file_syncs);
    done = written && ::rename(file->temporary.c_str(), file->target.c_str()) == 0;
    if (!done) ::unlink(file->temporary.c_str());
    temporary_track(file->temporary, false);
    ::close(file->fd);
    if (done) directory_sync(file->target);
  }
  delete file;
  return done;
}
