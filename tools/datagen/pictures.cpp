// Which art goes into which of the game's pictures; the file and its BMP variant come from
// the game's list.
#include "tools/datagen/pictures.h"

#include "game/assets.h"
#include "tools/datagen/figure.h"
#include "tools/datagen/floors.h"
#include "tools/datagen/palette.h"
#include "tools/datagen/scenery.h"
#include "tools/datagen/screens.h"
#include "tools/datagen/widgets.h"

namespace datagen {

namespace {

// The art of picture `sprite`; the numbers between the named ones are the floor looks.
Image art(int sprite) {
  // Any number that is not named falls through to a floor look.
  switch (sprite) {
    case sprite_figure_left: return figure(Pose::FallingLeft);
    case sprite_landing_shape: return landing_shape();
    case sprite_lava_front: return lava(LavaLayer::Front);
    case sprite_figure_diving: return figure(Pose::Diving);
    case sprite_lava_back: return lava(LavaLayer::Back);
    case sprite_backdrop: return backdrop();
    case sprite_pointer: return pointer_shape();
    case sprite_marker: return hover_marker();
    case sprite_button: return button_face();
    case sprite_menu_background: return menu_background();
    case sprite_credits_background: return credits_background();
    case sprite_records_background: return records_background();
    case sprite_figure_up_right: return figure(Pose::RisingRight);
    case sprite_figure_up_left: return figure(Pose::RisingLeft);
    case sprite_figure_right: return figure(Pose::FallingRight);
  }
  // sprite_first_floor gives look 1; for example, sprite_first_floor + 2 gives look 3.
  return floor_look(sprite - sprite_first_floor + 1);
}

// Palette formats are reduced here, to 16 colours for pal4 and 256 for pal8 and rle8, so the Image
// is exactly what the BMP stores. The other formats keep their full colour.
Picture make(const PictureAsset& asset) {
  Image image = art(asset.number);
  if (asset.format == BmpFormat::pal4) image = reduced_colours(image, 16);
  if (asset.format == BmpFormat::pal8 || asset.format == BmpFormat::rle8)
    image = reduced_colours(image, 256);
  return {asset.number, asset.file, asset.format, std::move(image)};
}

}  // namespace

// One picture per entry, in the game's list order.
std::vector<Picture> all_pictures() {
  std::vector<Picture> out;
  for (const PictureAsset& asset : game_pictures) out.push_back(make(asset));
  return out;
}

const char* format_name(BmpFormat format) {
  switch (format) {
    case BmpFormat::rgb16: return "16-bit";
    case BmpFormat::rgb24: return "24-bit";
    case BmpFormat::rgb32: return "32-bit";
    case BmpFormat::pal4: return "4-bit palette";
    case BmpFormat::pal8: return "8-bit palette";
    case BmpFormat::rle8: return "RLE8";
  }
  // A value outside the enum gives an empty string.
  return "";
}

}  // namespace datagen
