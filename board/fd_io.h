// Whole reads and writes on a file descriptor (pipes between the server and its workers).
#pragma once
#include <cstddef>

// All `size` bytes, retrying short transfers; false on end of file or error.
bool fd_read_all(int fd, void* data, std::size_t size);
bool fd_write_all(int fd, const void* data, std::size_t size);
