// Writing a generated file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Replaces the file at `path` with `bytes`; false when that fails.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace datagen
