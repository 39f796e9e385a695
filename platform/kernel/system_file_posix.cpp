// The operating system's files on POSIX descriptors (Linux, and the browser's file system).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The temporaries of this process's replacements still being written.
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

// Makes a rename in the directory of `target` last through a power loss. A failure is not
// the save's: the name already holds the new bytes, and the old record is whole either way.
void directory_sync(const std::string& target) {
  const std::string directory = directory_of(target);
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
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
}  // namespace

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
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary =
        target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (exists) ::fchmod(fd, old.st_mode & 07777);
      SystemFile* file = regular_or_close(new SystemFile{fd, target, temporary});
      if (file) temporary_track(temporary, true);
      return file;
    }
    if (errno != EEXIST) break;
  }
  return nullptr;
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
    const bool written = keep && ::fsync(file->fd) == 0;
    const bool closed = ::close(file->fd) == 0;
    done = written && closed && ::rename(file->temporary.c_str(), file->target.c_str()) == 0;
    if (done)
      directory_sync(file->target);
    else
      ::unlink(file->temporary.c_str());
    temporary_track(file->temporary, false);
  }
  delete file;
  return done;
}
