// What the soak checks as it goes: the record files in the working directory, and the
// process's resident size.
#pragma once
#include <cstddef>
#include <string>

class RecordCheck {
 public:
  // True while each of "score", "floor" and "Round" is missing, empty, or 7 readable bytes:
  // a value of 0 or more and three letters; otherwise false with `problem` set.
  bool holds(std::string& problem);
  // How many times a record file was seen with new contents.
  int writes() const { return writes_; }

 private:
  std::string last_[3];
  int writes_ = 0;
};

// The memory the soak watches: the process's resident size, the C library allocator's bytes
// in use (the platform's objects live there; 0 under the sanitizers, which bring their own)
// and the blocks still held in each of the runtime's heaps.
struct MemorySample {
  double resident_mb;
  double allocated_mb;
  std::size_t object_blocks;
  std::size_t string_blocks;
  std::size_t chain_blocks;
};
MemorySample memory_now();
std::string memory_text(const MemorySample& sample);
