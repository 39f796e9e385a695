// Fuzz target: buffered and unbuffered file reads over arbitrary bytes, longs and lines
// mixed as the records reading does, each result checked against a plain model of the
// encodings. The first input byte is the plan (bits 0 and 1 both set: unbuffered, the case
// of a failed buffer, for files of up to 512 bytes since each byte costs a system call;
// bits 1-7: which of seven steps in turn read a long rather than a line); the rest is the
// file, held in memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fault.h"
#include "core/file.h"
#include "core/runtime_private.h"
#include "core/text.h"

namespace {
constexpr std::size_t unbuffered_limit = 512;

// The file: a memory-backed descriptor, opened again by name for every input.
const std::string& file_name() {
  static const std::string name = [] {
    runtime_start();
    files_init();
    const int fd = memfd_create("zuvo-fuzz-file", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return name;
}

void file_fill(const std::uint8_t* bytes, std::size_t size) {
  const int fd = std::atoi(file_name().c_str() + std::strlen("/proc/self/fd/"));
  if (ftruncate(fd, 0) != 0) std::abort();
  if (size && pwrite(fd, bytes, size, 0) != static_cast<ssize_t>(size)) std::abort();
}

// What the reads must deliver, read straight from the bytes.
struct Model {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;

  bool ended() const { return at >= size; }
  std::int32_t long_read() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && at < size; ++i) value |= std::uint32_t{bytes[at++]} << (8 * i);
    return static_cast<std::int32_t>(value);
  }
  std::string line_read() {
    std::string line;
    while (at < size) {
      const std::uint8_t byte = bytes[at++];
      if (byte == 0 || byte == '\n') break;
      if (byte == '\r') {
        if (at < size && bytes[at] == '\n') ++at;
        break;
      }
      line += static_cast<char>(byte);
    }
    return line;
  }
};

void line_check(const std::string& expected, int at) {
  const TextBuffer& text = text_buffer();
  if (text.position != at + static_cast<int>(expected.size())) std::abort();
  if (std::memcmp(text.data + at, expected.data(), expected.size()) != 0) std::abort();
  if (text.data[at + expected.size()] != '\0') std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t plan = data[0];
  Model model{data + 1, size - 1};
  file_fill(model.bytes, model.size);
  // Without a buffer every read goes to the system.
  if ((plan & 3) == 3 && model.size <= unbuffered_limit)
    fault_fail_next(FaultKey::kernel_heap_alloc, 1);
  if (!file_open(0, file_name().c_str())) std::abort();
  fault_reset();
  // Every step but those past the end consumes a byte; two more show the end stays put.
  int after_end = 0;
  for (int step = 0; after_end < 2; ++step) {
    if (model.ended()) ++after_end;
    if (plan >> (1 + step % 7) & 1) {
      if (file_read_long(0) != model.long_read()) std::abort();
    } else {
      const int at = (step % 3) * 1000;
      file_read_line(0, at);
      line_check(model.line_read(), at);
    }
  }
  file_close(0);
  text_buffer().position = 0;
  return 0;
}
