// Record file and memory checks of the soak.
#include "tools/soak/checks.h"

#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/kernel/kernel_private.h"
#include "core/runtime_private.h"

namespace {
// Opened relative to the working directory; the index into this list is also the index into last_.
constexpr const char* record_files[3] = {"score", "floor", "Round"};
constexpr std::size_t record_bytes = 7;

// A record is a 32-bit little-endian value in bytes 0 to 3, then three letters; e.g. 05 00 00 00
// 'A' 'B' 'C' is 5 with name ABC, and a top byte of 0x80 or more makes the value negative and
// fails.
bool record_whole(const std::string& bytes) {
  if (bytes.size() != record_bytes) return false;
  const std::int32_t value =
      static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8 |
      static_cast<std::uint8_t>(bytes[2]) << 16 | static_cast<std::uint8_t>(bytes[3]) << 24;
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  return value >= 0 && letter(bytes[4]) && letter(bytes[5]) && letter(bytes[6]);
}
}  // namespace

bool RecordCheck::holds(std::string& problem) {
  for (int i = 0; i < 3; ++i) {
    std::ifstream in(record_files[i], std::ios::binary);
    // A file that cannot be opened is skipped and its last_ entry kept.
    if (!in) continue;  // not made yet
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // An empty file passes, as a file being rewritten may be; a failed read or any other size
    // fails at once.
    if (in.bad() || (!bytes.empty() && !record_whole(bytes))) {
      problem = std::string("record file \"") + record_files[i] + "\" holds " +
                std::to_string(bytes.size()) + " bytes that are no record";
      return false;
    }
    // Only changed, non-empty contents count as a write; an empty file still replaces last_, so
    // the same record written again after it counts once more.
    if (bytes != last_[i] && !bytes.empty()) ++writes_;
    last_[i] = bytes;
  }
  return true;
}

MemorySample memory_now() {
  long pages_total = 0;
  long pages_resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  // Without /proc/self/statm, or when it does not parse, the resident size reads as 0.
  if (statm && std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2)
    pages_resident = 0;
  if (statm) std::fclose(statm);
  const double page_mb = static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  const struct mallinfo2 info = mallinfo2();
  // uordblks counts bytes in use in the arenas and hblkhd the bytes in blocks the allocator maps
  // on its own; both count as allocated.
  const double allocated = static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
  return MemorySample{static_cast<double>(pages_resident) * page_mb, allocated,
                      heap_block_count(runtime_object_heap()),
                      heap_block_count(runtime_string_heap()),
                      heap_block_count(runtime_chain_heap())};
}

std::string memory_text(const MemorySample& sample) {
  // 160 bytes fits the line for ordinary sizes; snprintf cuts a longer one short.
  char text[160];
  std::snprintf(
      text, sizeof text,
      "%.1f MB resident, %.2f MB allocated; heap blocks: %zu object, %zu string, %zu chain",
      sample.resident_mb, sample.allocated_mb, sample.object_blocks, sample.string_blocks,
      sample.chain_blocks);
  return text;
}
