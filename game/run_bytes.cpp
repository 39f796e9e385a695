// Byte order, bounds and sums of the run files.
#include "run_bytes.h"

#include <algorithm>
#include <cstring>

void bytes_put_u8(RunBytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
}

// Little-endian, low byte first: 0x1234 puts 0x34 then 0x12; the wider writers below build on this
// one.
void bytes_put_u16(RunBytes& out, std::uint32_t value) {
  bytes_put_u8(out, value);
  bytes_put_u8(out, value >> 8);
}

void bytes_put_u32(RunBytes& out, std::uint32_t value) {
  bytes_put_u16(out, value);
  bytes_put_u16(out, value >> 16);
}

void bytes_put_u64(RunBytes& out, std::uint64_t value) {
  bytes_put_u32(out, static_cast<std::uint32_t>(value));
  bytes_put_u32(out, static_cast<std::uint32_t>(value >> 32));
}

// Bit for bit (std::bit_cast is missing from the web build's library).
void bytes_put_f32(RunBytes& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bytes_put_u32(out, bits);
}

void bytes_put_text(RunBytes& out, const char* text) {
  // Texts are cut to 255 bytes to fit the count byte; a null text writes a count of 0.
  const std::size_t length = text ? std::min<std::size_t>(std::strlen(text), 255) : 0;
  bytes_put_u8(out, static_cast<std::uint32_t>(length));
  out.insert(out.end(), text, text + length);
}

void bytes_put_varint(RunBytes& out, std::int32_t value) {
  // Zigzag, then 7 bits per byte with the high bit meaning more follow: 300 zigzags to 600 and
  // goes out as 0xD8 0x04; -1 becomes 1, one byte.
  auto bits = (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
  while (bits >= 0x80) {
    bytes_put_u8(out, (bits & 0x7f) | 0x80);
    bits >>= 7;
  }
  bytes_put_u8(out, bits);
}

const std::uint8_t* ByteReader::take(std::size_t n) {
  // Compared as n > size_ - at_ so the sum cannot wrap; after one failure every later take fails
  // and returns nullptr.
  if (failed_ || n > size_ - at_) {
    failed_ = true;
    return nullptr;
  }
  const std::uint8_t* from = data_ + at_;
  at_ += n;
  return from;
}

std::uint32_t ByteReader::u8() {
  const std::uint8_t* byte = take(1);
  return byte ? *byte : 0;
}

std::uint32_t ByteReader::u16() {
  // The low part is read in its own statement because two reads in one expression have no fixed
  // order.
  const std::uint32_t low = u8();
  return low | u8() << 8;
}

std::uint32_t ByteReader::u32() {
  const std::uint32_t low = u16();
  return low | u16() << 16;
}

std::uint64_t ByteReader::u64() {
  const std::uint64_t low = u32();
  return low | std::uint64_t{u32()} << 32;
}

float ByteReader::f32() {
  const std::uint32_t bits = u32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ByteReader::text() {
  const std::uint32_t length = u8();
  const std::uint8_t* bytes = take(length);
  return bytes ? std::string(bytes, bytes + length) : std::string();
}

std::int32_t ByteReader::varint() {
  std::uint32_t bits = 0;
  // At most five bytes; the fifth may carry only the top 4 bits. 0xD8 0x04 gives 600, undone to
  // 300.
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint32_t byte = u8();
    if (shift == 28 && byte > 0x0f) break;  // bits beyond the 32 of a value
    bits |= (byte & 0x7f) << shift;
    if (!(byte & 0x80)) return static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1)));
  }
  failed_ = true;  // no value of ours
  return 0;
}

std::uint64_t fnv_add(std::uint64_t hash, const std::uint8_t* data, std::size_t size) {
  // One FNV-1a step per byte from the hash given; an empty span returns it unchanged.
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
  // The reflected CRC-32 with polynomial 0xEDB88320, started at all ones and inverted at the end;
  // the mask is all ones only when the low bit is set.
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}
