// Contact sheet layout. Key-coloured pixels show as a checkerboard so the
// transparent parts of each sprite can be seen.
#include "tools/datagen/sheet.h"

#include <algorithm>
#include <string>

#include "tools/datagen/png.h"
#include "tools/datagen/text.h"

namespace datagen {

namespace {

// A fixed sheet width. kGap spaces the cells and the edges, and kLabel leaves room for two label
// lines under each picture.
constexpr int kSheetWidth = 1660;
constexpr int kGap = 18;
constexpr int kLabel = 34;

// Large pictures are halved, small ones enlarged, so every one is easy to inspect.
int zoom_of(const Image& img) {
  // Pictures up to 8 wide are shown 8 times as large, and up to 120 wide twice as large. The shown
  // sizes check halved() before this.
  if (img.width <= 8) return 8;
  if (img.width <= 120) return 2;
  return 1;
}

bool halved(const Image& img) { return img.width >= 800; }

int shown_width(const Image& img) { return halved(img) ? img.width / 2 : img.width * zoom_of(img); }
int shown_height(const Image& img) {
  return halved(img) ? img.height / 2 : img.height * zoom_of(img);
}

// Alternating 8-pixel squares, counted in sheet pixels.
Paint checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? rgb(92, 92, 100) : rgb(70, 70, 78); }

Paint sample(const Image& img, int sx, int sy) {
  auto shown = [&](int x, int y) -> Paint {
    Rgb c = img.at(x, y);
    // Key-coloured pixels show the checkerboard at their position on the sheet.
    if (c == kMagenta) return checker(sx, sy);
    return rgb(c.r, c.g, c.b);
  };
  // Nearest-neighbour enlargement.
  if (!halved(img)) return shown(sx / zoom_of(img), sy / zoom_of(img));
  // Halved pictures average each 2 by 2 block, a quarter weight per pixel. The min keeps odd-sized
  // pictures inside their bounds.
  Paint sum{0, 0, 0, 1};
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      Paint p = shown(std::min(sx * 2 + dx, img.width - 1), std::min(sy * 2 + dy, img.height - 1));
      sum.r += p.r / 4, sum.g += p.g / 4, sum.b += p.b / 4;
    }
  return sum;
}

}  // namespace

bool write_contact_sheet(const std::vector<Picture>& pictures, const std::string& path) {
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  // The first pass lays the cells out in rows below the 44-pixel heading. Each cell is at least
  // 200 wide to fit its labels, and a cell that would pass the right margin starts a new row.
  int x = kGap, y = kGap + 44, row_height = 0;
  for (const Picture& p : pictures) {
    int w = std::max(shown_width(p.image), 200), h = shown_height(p.image) + kLabel;
    if (x + w > kSheetWidth - kGap) x = kGap, y += row_height + kGap, row_height = 0;
    places.push_back({x, y});
    x += w + kGap;
    row_height = std::max(row_height, h);
  }
  // The sheet is as tall as the bottom of the last row plus one gap.
  Canvas sheet(kSheetWidth, y + row_height + kGap);
  fill(sheet, rect(0, 0, float(sheet.width()), float(sheet.height())), rgb(34, 30, 44));
  TextStyle heading = text_style(Face::SansBold, 22, rgb(240, 226, 200));
  draw_text(sheet, heading, kGap, 12,
            "Zuvo game data: the 25 pictures (magenta key shown as checkerboard)");
  TextStyle label = text_style(Face::Sans, 13, rgb(220, 214, 230));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    int w = shown_width(p.image), h = shown_height(p.image);
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx)
        sheet.blend(places[i].x + sx, places[i].y + sy, sample(p.image, sx, sy), 1);
    // The scale note is appended to the second label line.
    std::string scale = halved(p.image) ? " (shown 1:2)"
                        : zoom_of(p.image) > 1
                            ? " (shown " + std::to_string(zoom_of(p.image)) + ":1)"
                            : "";
    draw_text(sheet, label, places[i].x, places[i].y + h + 2,
              std::to_string(p.sprite) + "  " + p.file);
    draw_text(sheet, label, places[i].x, places[i].y + h + 17,
              std::to_string(p.image.width) + "x" + std::to_string(p.image.height) + ", " +
                  format_name(p.format) + scale);
  }
  return write_png(sheet.opaque(), path);
}

}  // namespace datagen
