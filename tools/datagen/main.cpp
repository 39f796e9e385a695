// zuvo_datagen OUTPUT_DIR [--sheet PNG]: writes the game's 25 pictures and 3 sounds into
// OUTPUT_DIR (other files there, such as record files, are left alone), and optionally a
// contact sheet of the pictures.
// zuvo_datagen --icon SIZE PNG: writes the desktop icon, SIZE x SIZE pixels; --icon-maskable
// SIZE PNG the page's maskable one.
// zuvo_datagen --ico ICO PNG...: writes a Windows icon file holding the PNG icons.
// zuvo_datagen --list: prints the game's pictures and sounds, one a line: "picture" or
// "sound", the number, the file and what it is, separated by tabs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/assets.h"
#include "tools/datagen/bmp.h"
#include "tools/datagen/file.h"
#include "tools/datagen/ico.h"
#include "tools/datagen/icon.h"
#include "tools/datagen/png.h"
#include "tools/datagen/pictures.h"
#include "tools/datagen/sheet.h"
#include "tools/datagen/sounds.h"

namespace {

// Colours close to the key would turn transparent on a 16-bit screen; art must avoid them.
bool clear_of_key(const datagen::Picture& p) {
  for (datagen::Rgb c : p.image.pixels)
    if (!(c == datagen::kMagenta) && datagen::near_magenta(c)) return false;
  return true;
}

int write_icon(datagen::Canvas (*paint)(int), const std::string& size_text,
               const std::string& path) {
  const int size = std::atoi(size_text.c_str());
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "datagen: icon size %s is not 16 to 1024 pixels\n", size_text.c_str());
    return 2;
  }
  if (!datagen::write_png(paint(size), path)) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

int write_ico(const std::string& path, const std::vector<std::string>& pngs) {
  if (!datagen::write_ico(pngs, path)) {
    std::fprintf(stderr, "datagen: cannot make %s from the icons given\n", path.c_str());
    return 1;
  }
  return 0;
}

// For scripts that look for a file by what it holds.
int list_assets() {
  for (const PictureAsset& p : game_pictures)
    std::printf("picture\t%d\t%s\t%s\n", p.number, p.file, p.what);
  for (const SoundAsset& s : game_sounds)
    std::printf("sound\t%d\t%s\t%s\n", s.number, s.file, s.what);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--icon")
    return write_icon(datagen::icon, argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--icon-maskable") {
    return write_icon(datagen::icon_maskable, argv[2], argv[3]);
  }
  if (argc >= 4 && std::string(argv[1]) == "--ico")
    return write_ico(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (argc == 2 && std::string(argv[1]) == "--list") return list_assets();
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--sheet")) {
    std::fprintf(stderr,
                 "usage: %s OUTPUT_DIR [--sheet PNG] | --icon SIZE PNG | --icon-maskable SIZE PNG "
                 "| --ico ICO PNG... | --list\n",
                 argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);  // a failure shows as the first write failing
  using namespace datagen;
  std::vector<Picture> pictures = all_pictures();
  for (const Picture& p : pictures) {
    if (!clear_of_key(p)) {
      std::fprintf(stderr, "datagen: %s uses a colour close to the key colour\n", p.file.c_str());
      return 1;
    }
    std::vector<std::uint8_t> bytes = encode_bmp(p.image, p.format);
    if (bytes.empty() || !write_file(dir + "/" + p.file, bytes)) {
      std::fprintf(stderr, "datagen: cannot write %s\n", p.file.c_str());
      return 1;
    }
  }
  if (const std::string unwritten = sounds_write(dir); !unwritten.empty()) {
    std::fprintf(stderr, "datagen: cannot write %s\n", unwritten.c_str());
    return 1;
  }
  if (argc == 4 && !write_contact_sheet(pictures, argv[3])) {
    std::fprintf(stderr, "datagen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
