// Which art goes into which file, in which BMP variant. The variants are spread so that
// loading the game's data runs every decoder path it has.
#include "tools/datagen/pictures.h"

#include "tools/datagen/figure.h"
#include "tools/datagen/floors.h"
#include "tools/datagen/palette.h"
#include "tools/datagen/scenery.h"
#include "tools/datagen/screens.h"
#include "tools/datagen/widgets.h"

namespace datagen {

namespace {

Picture make(int sprite, std::string file, BmpFormat format, Image image) {
  if (format == BmpFormat::Pal4) image = reduced_colours(image, 16);
  if (format == BmpFormat::Pal8 || format == BmpFormat::Rle8) image = reduced_colours(image, 256);
  return {sprite, std::move(file), format, std::move(image)};
}

}  // namespace

std::vector<Picture> all_pictures() {
  using F = BmpFormat;
  const char* floor_files[10] = {"fllor1.bmp", "floor2.bmp", "floor3.bmp", "floor4.bmp", "floor5.bmp",
                                 "floor6.bmp", "floor7.bmp", "floor8.bmp", "floor9.bmp", "floor10.bmp"};
  std::vector<Picture> out;
  out.push_back(make(0, "typ.bmp", F::Rgb32, figure(Pose::FallingLeft)));
  out.push_back(make(1, "typ2.bmp", F::Pal4, landing_shape()));
  for (int look = 1; look <= 10; ++look)
    out.push_back(make(look + 1, floor_files[look - 1], look % 2 ? F::Pal8 : F::Rle8, floor_look(look)));
  out.push_back(make(12, "lava.bmp", F::Rgb24, lava(LavaLayer::Front)));
  out.push_back(make(13, "typrunter.bmp", F::Rgb24, figure(Pose::Diving)));
  out.push_back(make(14, "lava2.bmp", F::Rle8, lava(LavaLayer::Back)));
  out.push_back(make(15, "hinter.bmp", F::Rgb24, backdrop()));
  out.push_back(make(16, "mouse.bmp", F::Rgb16, pointer_shape()));
  out.push_back(make(17, "stick.bmp", F::Pal4, hover_marker()));
  out.push_back(make(18, "button.bmp", F::Rgb32, button_face()));
  out.push_back(make(19, "hintergrund.bmp", F::Rgb24, menu_background()));
  out.push_back(make(20, "hintergrundcredits.bmp", F::Pal8, credits_background()));
  out.push_back(make(21, "hintergrundrecords.bmp", F::Rgb32, records_background()));
  out.push_back(make(22, "typrechtsoben.bmp", F::Rgb24, figure(Pose::RisingRight)));
  out.push_back(make(23, "typlinkssoben.bmp", F::Rgb24, figure(Pose::RisingLeft)));
  out.push_back(make(24, "typrechts.bmp", F::Rgb32, figure(Pose::FallingRight)));
  return out;
}

const char* format_name(BmpFormat format) {
  switch (format) {
    case BmpFormat::Rgb16: return "16-bit";
    case BmpFormat::Rgb24: return "24-bit";
    case BmpFormat::Rgb32: return "32-bit";
    case BmpFormat::Pal4: return "4-bit palette";
    case BmpFormat::Pal8: return "8-bit palette";
    case BmpFormat::Rle8: return "RLE8";
  }
  return "";
}

}  // namespace datagen
