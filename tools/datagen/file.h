// Writing a generated file whole, and the little-endian numbers its formats hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Replaces the file at `path` with `bytes`; false when that fails.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Appends `value`'s low 16 or all 32 bits to `out`, the least significant byte first.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value);
void put32(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace datagen
