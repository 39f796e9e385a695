// Small BMP files built in memory for the decoder and sprite tests.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A file with a 40-byte information header, the given colour table and the given pixel data.
inline Bytes bmp_file(int width, int height, int bits, const Bytes& table, const Bytes& data,
                      std::uint32_t compression = 0) {
  Bytes file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  put32(file, 2, static_cast<std::uint32_t>(54 + table.size() + data.size()));
  put32(file, 10, static_cast<std::uint32_t>(54 + table.size()));
  put32(file, 14, 40);
  put32(file, 18, static_cast<std::uint32_t>(width));
  put32(file, 22, static_cast<std::uint32_t>(height));
  file[26] = 1;
  file[28] = static_cast<std::uint8_t>(bits);
  put32(file, 30, compression);
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// A 24-bit file whose pixel (x, y), top row first, has the colour 0x00BBGGRR `colour(x, y)`.
inline Bytes bmp_24(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  Bytes data;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      data.insert(data.end(), {static_cast<std::uint8_t>(c >> 16),
                               static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    }
    data.resize(data.size() + (width & 3), 0);
  }
  return bmp_file(width, height, 24, {}, data);
}

inline void bytes_write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
