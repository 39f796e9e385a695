// The icon file: a directory of entries (size, colour depth, where its picture lies) and
// the PNG files stored whole after it.
#include "tools/datagen/ico.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "tools/datagen/file.h"

namespace datagen {

namespace {

using Bytes = std::vector<unsigned char>;

bool read_file(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::uint32_t big_endian(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 |
         static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The side of a square PNG from its header chunk (IHDR first, width and height at 16 and
// 20); 0 when it is no PNG or no square of 1 to 256 pixels.
int png_side(const Bytes& png) {
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || !std::equal(std::begin(signature), std::end(signature), png.begin()) ||
      big_endian(png, 12) != 0x49484452)  // "IHDR"
    return 0;
  const std::uint32_t width = big_endian(png, 16), height = big_endian(png, 20);
  return width == height && width >= 1 && width <= 256 ? static_cast<int>(width) : 0;
}

}  // namespace

bool write_ico(const std::vector<std::string>& pngs, const std::string& path) {
  std::vector<Bytes> pictures(pngs.size());
  for (std::size_t i = 0; i < pngs.size(); ++i)
    if (!read_file(pngs[i], pictures[i]) || png_side(pictures[i]) == 0) return false;
  Bytes out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(pictures.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
  for (const Bytes& picture : pictures) {
    const int side = png_side(picture);
    out.push_back(static_cast<unsigned char>(side == 256 ? 0 : side));  // 0 stands for 256
    out.push_back(static_cast<unsigned char>(side == 256 ? 0 : side));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    put16(out, 1);     // colour planes
    put16(out, 32);    // bits per pixel
    put32(out, static_cast<std::uint32_t>(picture.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(picture.size());
  }
  for (const Bytes& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());
  return write_file(path, out);
}

}  // namespace datagen
