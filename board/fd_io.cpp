// Whole reads and writes on a file descriptor.
#include "fd_io.h"

#include <unistd.h>

#include <cstdint>

namespace {

// Moves `size` bytes with `step` (read or write) until done; false on end or error.
template <typename Step, typename Byte>
bool fd_move_all(int fd, Byte* at, std::size_t size, Step step) {
  while (size > 0) {
    const ssize_t moved = step(fd, at, size);
    if (moved <= 0) return false;
    at += moved;
    size -= static_cast<std::size_t>(moved);
  }
  return true;
}

}  // namespace

bool fd_read_all(int fd, void* data, std::size_t size) {
  return fd_move_all(fd, static_cast<std::uint8_t*>(data), size, ::read);
}

bool fd_write_all(int fd, const void* data, std::size_t size) {
  return fd_move_all(fd, static_cast<const std::uint8_t*>(data), size, ::write);
}
