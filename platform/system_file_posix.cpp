// The operating system's files on POSIX descriptors (Linux, and the browser's file system).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/system_file.h"

// Each open file is its descriptor plus, for a replacement, the two paths; an empty `temporary`
// marks a file opened in place, which close only closes.
struct SystemFile {
  int fd;
  // A replacement is written to `temporary` beside `target` and renamed over it at close.
  std::string target;
  std::string temporary;
};

namespace {
// None of the modes adds O_TRUNC, so an existing file keeps its content. new_only fails with
// EEXIST when the path exists, and existing fails when it is missing because nothing creates it.
int open_flags(SystemOpen how) {
  switch (how) {
    case SystemOpen::new_only: return O_CREAT | O_EXCL;
    case SystemOpen::existing_or_new: return O_CREAT;
    case SystemOpen::existing: break;
  }
  return 0;
}

// Write alone gives O_WRONLY; asking for neither still opens for reading.
int access_flags(bool read, bool write) {
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

// Directories are not files here; nor are devices or pipes.
SystemFile* regular_or_close(SystemFile* file) {
  struct stat info {};
  // A failed fstat counts as not regular. The descriptor is closed, and a temporary made for a
  // replacement is unlinked so no stray ".new-" file stays behind.
  if (::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode)) return file;
  ::close(file->fd);
  if (!file->temporary.empty()) ::unlink(file->temporary.c_str());
  delete file;
  return nullptr;
}
}  // namespace

SystemFile* system_file_open(const char* path, SystemOpen how, bool read, bool write) {
  // A created file gets 0666 less the process umask; O_CLOEXEC keeps the descriptor out of
  // programs started with exec.
  const int fd = ::open(path, open_flags(how) | access_flags(read, write) | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return regular_or_close(new SystemFile{fd, {}, {}});
}

SystemFile* system_file_open_replacement(const char* path, bool must_exist, bool read) {
  const int rights = W_OK | (read ? R_OK : 0);
  struct stat old {};
  const bool exists = ::stat(path, &old) == 0;
  // A missing path is accepted only when it may be created and stat failed with ENOENT; any other
  // stat error refuses.
  if (!exists && (must_exist || errno != ENOENT)) return nullptr;
  // The same refusals as emptying it in place: directories, files without the rights asked.
  if (exists && (!S_ISREG(old.st_mode) || ::access(path, rights) != 0)) return nullptr;
  char resolved[PATH_MAX];
  // realpath follows symbolic links, so the rename replaces the file a link points at, not the
  // link. A new path, or a failed realpath, uses the path as given.
  const std::string target = exists && ::realpath(path, resolved) ? resolved : path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For example, target "/save/game.dat" in process 412 tries "/save/game.dat.new-412-0" first.
    // O_EXCL makes a leftover name fail with EEXIST, and the loop goes on to "-1", for up to 100
    // names.
    std::string temporary = target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The replacement takes the old file's permission bits so the rename does not change them.
      if (exists) ::fchmod(fd, old.st_mode & 07777);
      return regular_or_close(new SystemFile{fd, target, std::move(temporary)});
    }
    // Any error other than a taken name ends the search.
    if (errno != EEXIST) break;
  }
  return nullptr;
}

// The result is short of `bytes` only at end of file. An interrupted read is retried, and an error
// returns -1 even after some bytes were stored.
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

// `written` tells how far the data got even when false is returned. A write that stores nothing
// counts as failure, so the loop cannot spin forever.
bool system_file_write(SystemFile* file, const void* buffer, std::uint32_t bytes, std::uint32_t& written) {
  written = 0;
  while (written < bytes) {
    const ssize_t put = ::write(file->fd, static_cast<const char*>(buffer) + written, bytes - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    written += static_cast<std::uint32_t>(put);
  }
  return true;
}

std::int64_t system_file_seek(SystemFile* file, std::int64_t offset, SystemSeek from) {
  // The table is indexed by SystemSeek's value, so its enumerators must be 0, 1 and 2 in the order
  // set, current, end.
  static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), whence[static_cast<int>(from)]);
  return position < 0 ? -1 : position;
}

std::int64_t system_file_size(SystemFile* file) {
  struct stat info {};
  return ::fstat(file->fd, &info) == 0 ? info.st_size : -1;
}

// The directory is not synced: a rename lost with the power leaves the old record, which is
// whole.
bool system_file_close(SystemFile* file, bool keep) {
  // A file opened in place reports true whatever close returns.
  bool done = true;
  if (file->temporary.empty()) {
    ::close(file->fd);
  } else {
    // fsync puts the data on disk before the name points at it. With keep false there is no sync,
    // the rename is skipped, the temporary is unlinked and the old file stays as it was.
    const bool written = keep && ::fsync(file->fd) == 0;
    const bool closed = ::close(file->fd) == 0;
    // The rename runs only when sync and close both succeeded.
    done = written && closed && ::rename(file->temporary.c_str(), file->target.c_str()) == 0;
    if (!done) ::unlink(file->temporary.c_str());
  }
  delete file;
  return done;
}
