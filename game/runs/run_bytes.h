// Little-endian byte writing and bounds-checked reading for the run files, and the two sums
// they carry (a 64-bit FNV-1a hash of states and data, CRC-32 over a whole file).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using RunBytes = std::vector<std::uint8_t>;

void bytes_put_u8(RunBytes& out, std::uint32_t value);
void bytes_put_u16(RunBytes& out, std::uint32_t value);
void bytes_put_u32(RunBytes& out, std::uint32_t value);
void bytes_put_u64(RunBytes& out, std::uint64_t value);
void bytes_put_f32(RunBytes& out, float value);
// Up to 255 bytes of `text`, after their count.
void bytes_put_text(RunBytes& out, const char* text);
// Zigzag, then 7 bits a byte, low first.
void bytes_put_varint(RunBytes& out, std::int32_t value);

// Reads from a span of bytes; a read past its end gives zeros and marks the reader failed.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t u8();
  std::uint32_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  float f32();
  std::string text();
  std::int32_t varint();
  // `n` bytes in place, null (and failed) when fewer are left.
  const std::uint8_t* take(std::size_t n);
  bool failed() const { return failed_; }
  std::size_t left() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

inline constexpr std::uint64_t fnv_start = 0xcbf29ce484222325ull;
std::uint64_t fnv_add(std::uint64_t hash, const std::uint8_t* data, std::size_t size);
std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size);
