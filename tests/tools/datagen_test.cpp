// The generated game data in the build's data directory: file names, BMP variants and
// sizes, the shapes the game relies on, sound formats, levels, lengths and the music's loop
// seam, and that generating again gives the same bytes.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/bmp_decode.h"
#include "game/assets.h"
#include "sound/wav_private.h"

namespace {

// ZUVO_BINARY_DIR is a string literal from the build, joined at compile time; the data tests read
// the generated files from here.
const std::string kDataDir = ZUVO_BINARY_DIR "/data";

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened yields an empty vector rather than an error, so the callers' size
// checks are what catch it.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian, as in BMP and WAV headers; the top byte is widened to uint32 before shifting, so
// a byte of 0x80 or more cannot shift into int's sign bit.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// No bounds check: the caller must keep at + 1 inside the buffer.
std::uint16_t u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Channels are int, so {-1, -1, -1} can mark a pixel never written.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// The transparent key colour of keyed sprites.
constexpr Rgb kKey{255, 0, 255};

// The weights sum to 10000, so white gives 10000 * 255 / 10000 = 255 and black 0.
int luminance(Rgb c) { return (2126 * c.r + 7152 * c.g + 722 * c.b) / 10000; }

// A BMP read back independently of the generator: header fields and pixels, top row first.
struct Bmp {
  int width = 0, height = 0, bits = 0, compression = 0;
  std::vector<Rgb> pixels;
  // Pixels are stored top row first, so y 0 is the picture's top even though the file's rows run
  // bottom-up.
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Only the exact key colour counts as transparent.
  bool opaque(int x, int y) const { return !(at(x, y) == kKey); }
};

// Reads the header fields at their offsets after the 14-byte file header. It places the palette
// right after the info header and the pixels at the file header's data offset. Compression 1 is
// decoded as RLE8; otherwise 4, 8 and 16 bits have their own paths and anything else is read as
// bits / 8 bytes per pixel.
Bmp decode_bmp(const Bytes& f) {
  Bmp bmp;
  bmp.width = static_cast<int>(u32(f, 18));
  bmp.height = static_cast<int>(u32(f, 22));
  bmp.bits = u16(f, 28);
  bmp.compression = static_cast<int>(u32(f, 30));
  // The palette follows the file header and the info header, whose first field is its own size: 14
  // + 40 = 54.
  const std::size_t palette = 14 + u32(f, 14), data = u32(f, 10);
  // Palette entries are four bytes, blue, green, red, then one unused.
  auto colour = [&](int index) {
    std::size_t at = palette + 4 * static_cast<std::size_t>(index);
    return Rgb{f.at(at + 2), f.at(at + 1), f.at(at)};
  };
  // Prefilled with -1 so any pixel the decoder never writes shows in the coverage check.
  bmp.pixels.assign(static_cast<std::size_t>(bmp.width) * bmp.height, Rgb{-1, -1, -1});
  // File row 0 is the picture's bottom row, so it lands at index height - 1; .at throws when a
  // write falls outside the pixel buffer.
  auto put = [&](int x, int file_row, Rgb c) {
    bmp.pixels.at(static_cast<std::size_t>(bmp.height - 1 - file_row) * bmp.width + x) = c;
  };
  // Bytes come in pairs: a positive count repeats one palette index. A zero count followed by 0
  // ends the row, and followed by 1 ends the picture. Followed by any other v, it copies v literal
  // indices.
  if (bmp.compression == 1) {
    int x = 0, row = 0;
    for (std::size_t at = data; at + 1 < f.size();) {
      int n = f[at], v = f[at + 1];
      at += 2;
      if (n > 0) {
        while (n--) put(x++, row, colour(v));
      } else if (v == 0) {
        x = 0, ++row;
      } else if (v == 1) {
        break;
      } else {
        for (int i = 0; i < v; ++i) put(x++, row, colour(f.at(at + i)));
        // Literal runs are padded to an even length: a run of 3 takes 4 bytes.
        at += v + (v & 1);
      }
    }
    return bmp;
  }
  // Rows are padded to 4 bytes: 25 pixels at 24 bits is 600 bits, giving (600 + 31) / 32 * 4 = 76
  // bytes.
  const std::size_t stride = (static_cast<std::size_t>(bmp.width) * bmp.bits + 31) / 32 * 4;
  for (int row = 0; row < bmp.height; ++row)
    for (int x = 0; x < bmp.width; ++x) {
      std::size_t at = data + row * stride;
      switch (bmp.bits) {
        // Two pixels per byte, the left one in the high nibble.
        case 4: put(x, row, colour(x % 2 ? f.at(at + x / 2) & 15 : f.at(at + x / 2) >> 4)); break;
        case 8: put(x, row, colour(f.at(at + x))); break;
        case 16: {
          int w = u16(f, at + 2 * x);
          // 5-5-5 fields scaled by 8, so the largest field 31 reads as 248.
          put(x, row, {(w >> 10 & 31) * 8, (w >> 5 & 31) * 8, (w & 31) * 8});
          break;
        }
        default: {
          std::size_t p = at + static_cast<std::size_t>(x) * (bmp.bits / 8);
          put(x, row, {f.at(p + 2), f.at(p + 1), f.at(p)});
        }
      }
    }
  return bmp;
}

Bmp load(const std::string& file) { return decode_bmp(read_file(kDataDir + "/" + file)); }
// Looks the file up in game_pictures by index.
Bmp load(int sprite) { return load(game_pictures[sprite].file); }

struct PictureCase {
  int sprite;
  // Inclusive bounds in pixels.
  int min_w, max_w, min_h, max_h;
  const char* file() const { return game_pictures[sprite].file; }
  bool keyed() const { return game_pictures[sprite].flags & picture_keyed; }
};

// Sizes the game's placements need: figures about 60 wide with feet about 106 below the
// top; floors about 100 x 20 placed up to x 700; lava at least 900 wide reaching the
// screen's foot from y 550 (and 560); full screens 800 x 600; the marker inside the button.
const PictureCase kPictures[] = {
    {sprite_figure_left, 55, 65, 108, 120},
    {sprite_landing_shape, 55, 65, 4, 16},
    {2, 90, 110, 15, 25},
    {3, 90, 110, 15, 25},
    {4, 90, 110, 15, 25},
    {5, 90, 110, 15, 25},
    {6, 90, 110, 15, 25},
    {7, 90, 110, 15, 25},
    {8, 90, 110, 15, 25},
    {9, 90, 110, 15, 25},
    {10, 90, 110, 15, 25},
    {11, 90, 110, 15, 25},
    {sprite_lava_front, 900, 1024, 50, 64},
    {sprite_figure_diving, 55, 65, 108, 120},
    {sprite_lava_back, 900, 1024, 40, 64},
    {sprite_backdrop, 800, 800, 600, 600},
    {sprite_pointer, 1, 4, 1, 4},
    {sprite_marker, 10, 60, 10, 50},
    {sprite_button, 200, 240, 50, 70},
    {sprite_menu_background, 800, 800, 600, 600},
    {sprite_credits_background, 800, 800, 600, 600},
    {sprite_records_background, 800, 800, 600, 600},
    {sprite_figure_up_right, 55, 65, 108, 120},
    {sprite_figure_up_left, 55, 65, 108, 120},
    {sprite_figure_right, 55, 65, 108, 120},
};
// Stops the build when picture_count and this table's length differ.
static_assert(std::size(kPictures) == picture_count, "a size for every picture");

TEST(DataPictures, EveryFileIsAWellFormedBottomUpBmpOfItsSize) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file());
    Bytes f = read_file(kDataDir + "/" + c.file());
    ASSERT_GT(f.size(), 54u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    // The file header's size field must equal the bytes actually written.
    EXPECT_EQ(u32(f, 2), f.size());
    // The info header must be the 40-byte form that decode_bmp's offsets assume.
    EXPECT_EQ(u32(f, 14), 40u);
    // Colour planes must be 1.
    EXPECT_EQ(u16(f, 26), 1);
    // decode_bmp assumes bottom-up rows and does not handle a negative height.
    EXPECT_GT(static_cast<std::int32_t>(u32(f, 22)), 0) << "rows must run bottom-up";
    // With 256 colours the palette ends at 54 + 1024 = 1078, which must not pass the pixel offset.
    EXPECT_LE(14 + 40 + 4 * u32(f, 46), u32(f, 10)) << "palette overlaps the pixels";
    Bmp bmp = decode_bmp(f);
    EXPECT_GE(bmp.width, c.min_w);
    EXPECT_LE(bmp.width, c.max_w);
    EXPECT_GE(bmp.height, c.min_h);
    EXPECT_LE(bmp.height, c.max_h);
    bool covered =
        std::none_of(bmp.pixels.begin(), bmp.pixels.end(), [](Rgb p) { return p.r < 0; });
    EXPECT_TRUE(covered) << "pixels left unwritten";
    long keyed = std::count(bmp.pixels.begin(), bmp.pixels.end(), kKey);
    // Keyed pictures must contain some key colour; unkeyed ones must contain none.
    if (c.keyed()) {
      EXPECT_GT(keyed, 0) << "no transparent surround";
    } else {
      EXPECT_EQ(keyed, 0);
    }
  }
}

// What the game's own loader makes of each file, on a 32-bit screen, must be the picture.
TEST(DataPictures, TheGamesDecoderReadsEveryPictureAsDrawn) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file());
    Bytes f = read_file(kDataDir + "/" + c.file());
    Bmp expected = decode_bmp(f);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(expected.width) * expected.height *
                                     4);
    // A packed 32-bit buffer whose row stride is width * 4; the comparison below reads it top row
    // first as blue, green, red, like decode_bmp's order.
    BmpTarget target{pixels.data(), expected.width, expected.height, expected.width * 4, 32, 0};
    ASSERT_TRUE(bmp_decode(f, target));
    for (int y = 0; y < expected.height; ++y)
      for (int x = 0; x < expected.width; ++x) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * expected.width + x) * 4];
        ASSERT_EQ((Rgb{p[2], p[1], p[0]}), expected.at(x, y)) << x << "," << y;
      }
  }
}

// Each of 24-bit, 32-bit, 8-bit palette and RLE8 must be used by at least one picture, so each
// main decoder path is exercised.
TEST(DataPictures, UseEveryMainBmpVariant) {
  std::set<std::pair<int, int>> variants;
  for (const PictureCase& c : kPictures) {
    Bmp bmp = load(c.file());
    variants.insert({bmp.bits, bmp.compression});
  }
  for (auto v : {std::pair{24, 0}, {32, 0}, {8, 0}, {8, 1}})
    EXPECT_TRUE(variants.count(v)) << v.first << "/" << v.second;
}

// The variant each file is written in is the one the game's list gives it.
TEST(DataPictures, EachFileHoldsTheVariantItIsListedWith) {
  struct Variant {
    PictureFormat format;
    int bits, compression;
  };
  // Maps each listed format to the header bits and compression it must produce.
  constexpr Variant variants[] = {{PictureFormat::rgb16, 16, 0}, {PictureFormat::rgb24, 24, 0},
                                  {PictureFormat::rgb32, 32, 0}, {PictureFormat::pal4, 4, 0},
                                  {PictureFormat::pal8, 8, 0},   {PictureFormat::rle8, 8, 1}};
  for (const PictureAsset& picture : game_pictures) {
    SCOPED_TRACE(picture.file);
    const Variant* listed =
        std::find_if(std::begin(variants), std::end(variants),
                     [&](const Variant& v) { return v.format == picture.format; });
    // A format with no row here fails rather than being skipped.
    ASSERT_NE(listed, std::end(variants));
    // load(int) indexes game_pictures, so this relies on each entry's number being its own index.
    Bmp bmp = load(picture.number);
    EXPECT_EQ(bmp.bits, listed->bits);
    EXPECT_EQ(bmp.compression, listed->compression);
  }
}

// Only exact key pixels are skipped. Any other pixel with red and blue above 200 and green below
// 70 fails, unkeyed pictures included.
TEST(DataPictures, KeyedSpritesHaveNoColourNearTheKey) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file());
    for (Rgb p : load(c.file()).pixels) {
      if (p == kKey) continue;
      ASSERT_FALSE(p.r > 200 && p.g < 70 && p.b > 200) << p.r << "," << p.g << "," << p.b;
    }
  }
}

// Scans from the bottom; -1 means no opaque pixel at all.
int lowest_opaque_row(const Bmp& b) {
  for (int y = b.height - 1; y >= 0; --y)
    for (int x = 0; x < b.width; ++x)
      if (b.opaque(x, y)) return y;
  return -1;
}

// The landing shape's top row gives the span of the feet. Each figure's lowest opaque row must lie
// 104 to 112 rows from its top, and the row just above it may be opaque only within that span.
// Figures must also leave their top and bottom edges clear.
TEST(DataPictures, FiguresStandOnTheLandingShape) {
  Bmp footprint = load(sprite_landing_shape);
  int foot_left = footprint.width, foot_right = -1;
  for (int x = 0; x < footprint.width; ++x)
    if (footprint.opaque(x, 0))
      foot_left = std::min(foot_left, x), foot_right = std::max(foot_right, x);
  ASSERT_GE(foot_right, foot_left) << "the footprint's top row must be opaque";
  for (int figure : {sprite_figure_left, sprite_figure_right, sprite_figure_up_right,
                     sprite_figure_up_left, sprite_figure_diving}) {
    SCOPED_TRACE(game_pictures[figure].file);
    Bmp fig = load(figure);
    int sole = lowest_opaque_row(fig);
    EXPECT_GE(sole, 104);
    EXPECT_LE(sole, 112);
    for (int x = 0; x < fig.width; ++x) {
      EXPECT_FALSE(fig.opaque(x, 0) || fig.opaque(x, fig.height - 1))
          << "touches the top or bottom edge";
      if (fig.opaque(x, sole - 1)) {
        EXPECT_GE(x, foot_left);
        EXPECT_LE(x, foot_right);
      }
    }
  }
}

// The ten floor looks start at sprite_first_floor. More than 90 % of each must be opaque, its top
// row must be opaque except 5 pixels at each end, and no two may be equal.
TEST(DataPictures, FloorLooksAreSolidSlabsAndAllDiffer) {
  std::vector<std::vector<Rgb>> looks;
  for (int look = sprite_first_floor; look < sprite_first_floor + 10; ++look) {
    SCOPED_TRACE(game_pictures[look].file);
    Bmp floor = load(look);
    long opaque = floor.pixels.size() - std::count(floor.pixels.begin(), floor.pixels.end(), kKey);
    // For 100 x 20 = 2000 pixels, more than 1800 must be opaque.
    EXPECT_GT(opaque, static_cast<long>(floor.pixels.size() * 9 / 10));
    for (int x = 5; x < floor.width - 5; ++x)
      ASSERT_TRUE(floor.opaque(x, 0)) << "top edge must be landable";
    looks.push_back(floor.pixels);
  }
  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_NE(looks[i], looks[j]) << i << " " << j;
}

// Per column, finds the first opaque row from the top. Every column must have some key colour
// above its surface and an opaque bottom row. The surface heights must span at least 6 rows.
TEST(DataPictures, LavaHasAWavySurfaceAndReachesTheScreenFoot) {
  for (int layer : {sprite_lava_front, sprite_lava_back}) {
    SCOPED_TRACE(game_pictures[layer].file);
    Bmp lava = load(layer);
    int highest = lava.height, deepest = 0;
    for (int x = 0; x < lava.width; ++x) {
      int y = 0;
      while (y < lava.height && !lava.opaque(x, y)) ++y;
      highest = std::min(highest, y), deepest = std::max(deepest, y);
      ASSERT_TRUE(lava.opaque(x, lava.height - 1));
    }
    EXPECT_GT(highest, 0) << "the surface must show the key colour above it";
    EXPECT_GE(deepest - highest, 6) << "the surface is flat";
  }
}

// Mean absolute channel difference per pixel between two rows.
double row_difference(const Bmp& b, int y0, int y1) {
  double sum = 0;
  for (int x = 0; x < b.width; ++x) {
    Rgb p = b.at(x, y0), q = b.at(x, y1);
    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
  }
  return sum / b.width;
}

// The step that wraps from the bottom row to the top must be no larger than the 90th percentile of
// neighbouring-row steps; 600 rows give 599 steps and the threshold steps[539].
TEST(DataPictures, BackdropTilesVerticallyWithoutASeam) {
  Bmp back = load(sprite_backdrop);
  std::vector<double> steps;
  for (int y = 0; y + 1 < back.height; ++y) steps.push_back(row_difference(back, y, y + 1));
  std::sort(steps.begin(), steps.end());
  EXPECT_LE(row_difference(back, back.height - 1, 0), steps[steps.size() * 9 / 10]);
}

// Half-open rectangle: x0 to x1 - 1 and y0 to y1 - 1.
double mean_luminance(const Bmp& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += luminance(b.at(x, y));
  return sum / ((x1 - x0) * (y1 - y0));
}

TEST(DataPictures, TextAreasAreLightForBlackText) {
  Bmp menu = load(sprite_menu_background);
  EXPECT_GT(mean_luminance(menu, 0, 577, 800, 600), 190);  // the hint line at y 580
  Bmp records = load(sprite_records_background);
  EXPECT_GT(mean_luminance(records, 375, 255, 720, 420),
            200);  // records written at x 380, y 260-415
}

// 16-bit PCM WAV: the header laid out as the game's loader expects, and the samples.
struct Wav {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

// Returns an empty Wav when the file is under 44 bytes or lacks RIFF. Every other header field is
// checked with EXPECT, so reading continues after a mismatch.
Wav load_wav(const std::string& file) {
  Bytes f = read_file(kDataDir + "/" + file);
  Wav w;
  if (f.size() < 44 || std::string(f.begin(), f.begin() + 4) != "RIFF") return w;
  EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 12), "WAVE");
  EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 16), "fmt ");
  EXPECT_EQ(u32(f, 4), f.size() - 8);
  EXPECT_EQ(u16(f, 20), 1) << "PCM";
  EXPECT_EQ(u16(f, 22), 1) << "mono";
  EXPECT_EQ(u16(f, 34), 16);
  // Block align is 2 bytes for mono 16-bit, and the byte rate below is rate * 2.
  EXPECT_EQ(u16(f, 32), 2);
  w.rate = static_cast<int>(u32(f, 24));
  EXPECT_EQ(u32(f, 28), static_cast<std::uint32_t>(w.rate) * 2);
  // The data chunk is expected right after fmt: 12 bytes of RIFF header plus fmt's 8-byte header
  // is 20, so a 16-byte fmt body puts data at 36.
  std::size_t at = 20 + u32(f, 16);
  EXPECT_EQ(std::string(f.begin() + at, f.begin() + at + 4), "data");
  std::size_t bytes = u32(f, at + 4);
  // The data chunk must end the file, so no chunk may follow it.
  EXPECT_EQ(at + 8 + bytes, f.size());
  // An odd trailing byte is ignored.
  for (std::size_t i = 0; i + 1 < bytes; i += 2)
    w.samples.push_back(static_cast<std::int16_t>(u16(f, at + 8 + i)));
  return w;
}

TEST(DataSounds, TheGamesLoaderTakesEverySound) {
  for (const SoundAsset& sound : game_sounds) {
    const std::string file = sound.file;
    SCOPED_TRACE(file);
    Bytes f = read_file(kDataDir + "/" + file);
    WavImage image{};
    ASSERT_TRUE(wav_parse(f.data(), f.size(), image));
    EXPECT_EQ(image.format.wFormatTag, 1);
    EXPECT_EQ(image.format.wBitsPerSample, 16);
    // The game's loader must see as many sample bytes as load_wav read samples, two bytes each.
    EXPECT_EQ(image.sample_bytes, load_wav(file).samples.size() * 2);
  }
}

// Relative to full scale 32768: a peak of 16384 gives about -6.02 dB, and pure silence gives minus
// infinity.
double peak_db(const Wav& w) {
  int peak = 0;
  for (int s : w.samples) peak = std::max(peak, std::abs(s));
  return 20 * std::log10(peak / 32768.0);
}

// Counts sign changes within [from, to); a zero sample counts as non-negative.
int zero_crossings(const Wav& w, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
  return n;
}

TEST(DataSounds, FormatsLengthsAndLevels) {
  struct Case {
    int sound;
    double min_s, max_s, min_db, max_db;
  } cases[] = {{sound_bounce, 0.1, 0.25, -9, -1},
               {sound_fall, 0.8, 1.3, -9, -1},
               {sound_music, 20, 40, -7, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(game_sounds[c.sound].file);
    Wav w = load_wav(game_sounds[c.sound].file);
    ASSERT_TRUE(w.rate == 22050 || w.rate == 44100);
    // For example, 44100 samples at 22050 Hz is 2 seconds.
    double seconds = double(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, c.min_s);
    EXPECT_LE(seconds, c.max_s);
    EXPECT_GE(peak_db(w), c.min_db);
    EXPECT_LE(peak_db(w), c.max_db) << "too loud or clipping";
  }
}

TEST(DataSounds, EffectsStartAndEndSilentAndGlideTheRightWay) {
  Wav bounce = load_wav(game_sounds[sound_bounce].file);
  Wav fall = load_wav(game_sounds[sound_fall].file);
  for (const Wav* w : {&bounce, &fall}) {
    ASSERT_FALSE(w->samples.empty());
    EXPECT_LT(std::abs(w->samples.front()), 330);  // under 1 % of full scale: no click
    EXPECT_LT(std::abs(w->samples.back()), 330);
  }
  // More sign changes in the last third than in the first means the pitch rises; the fall must
  // show the opposite.
  std::size_t b = bounce.samples.size(), f = fall.samples.size();
  EXPECT_GT(zero_crossings(bounce, b * 2 / 3, b), zero_crossings(bounce, 0, b / 3))
      << "the bounce rises";
  EXPECT_LT(zero_crossings(fall, f * 2 / 3, f), zero_crossings(fall, 0, f / 3))
      << "the fall descends";
}

// Looping jumps from the last sample to the first; that step must look like any other
// step of the music around it, not like a click.
TEST(DataSounds, MusicLoopsWithoutAClick) {
  Wav music = load_wav(game_sounds[sound_music].file);
  const auto& s = music.samples;
  // Guarantees the 64 steps taken from each end below exist.
  ASSERT_GT(s.size(), 1000u);
  std::vector<int> steps;
  // Differences are taken in int, so a jump from -32768 to 32767 gives 65535 without wrapping.
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  int seam = std::abs(s.front() - s.back());
  int nearby = 0;
  // The largest of the first 64 and the last 64 steps, which lie on either side of the seam.
  for (std::size_t i = 0; i < 64; ++i)
    nearby = std::max({nearby, steps[i], steps[steps.size() - 1 - i]});
  std::sort(steps.begin(), steps.end());
  EXPECT_LE(seam, nearby);
  // The seam must also stay within the 99th percentile of all steps.
  EXPECT_LE(seam, steps[steps.size() * 99 / 100]);
}

// The icons as a desktop shows them: square RGBA, the figure filling the height over a fully
// transparent background, its outline anti-aliased rather than keyed.
TEST(DataIcons, EachSizeIsTheFigureOnATransparentSquare) {
  for (int size : {48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string path = ZUVO_BINARY_DIR "/icons/hicolor/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/zuvo.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    ASSERT_EQ(image.width, static_cast<png_uint_32>(size));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(size));
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
    // Alpha is the fourth byte of each RGBA pixel, rows top first.
    auto alpha = [&](int x, int y) {
      return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
    };
    int top = size, bottom = -1, soft = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (alpha(x, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
        soft += alpha(x, y) > 0 && alpha(x, y) < 255;
      }
    // All four corners must be fully transparent, and the centre fully opaque.
    EXPECT_EQ(alpha(0, 0) + alpha(size - 1, 0) + alpha(0, size - 1) + alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    // At 256 pixels the figure must span at least 230 rows, yet touch neither the top nor the
    // bottom row.
    EXPECT_GE(bottom - top + 1, size * 9 / 10) << "the figure fills the height";
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, size - 1);
    // More partly transparent pixels than the side length shows a soft edge rather than a hard
    // key.
    EXPECT_GT(soft, size) << "an anti-aliased outline";
  }
}

// The Windows icon: a directory of six sizes, each entry the drawn PNG of its size stored
// whole, where the entry says (a size of 256 written as 0).
TEST(DataIcons, WindowsIconHoldsEachSizesPicture) {
  const std::string icons = ZUVO_BINARY_DIR "/icons/";
  const Bytes ico = read_file(icons + "zuvo.ico");
  // These local readers shadow the file-level ones and read from ico.
  auto u16 = [&](std::size_t at) { return ico[at] | ico[at + 1] << 8; };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16;
  };
  ASSERT_GE(ico.size(), 6u);
  // Reserved word 0, then type 1 for an icon, then the entry count.
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1);
  const std::vector<std::pair<int, std::string>> sizes = {
      {16, "windows/zuvo-16.png"},         {24, "windows/zuvo-24.png"},
      {32, "windows/zuvo-32.png"},         {48, "hicolor/48x48/apps/zuvo.png"},
      {64, "hicolor/64x64/apps/zuvo.png"}, {256, "hicolor/256x256/apps/zuvo.png"}};
  ASSERT_EQ(u16(4), static_cast<int>(sizes.size()));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i].first);
    // A 6-byte directory header, then one 16-byte entry per size.
    const std::size_t entry = 6 + 16 * i;
    // Width and height bytes; 256 % 256 stores 256 as 0.
    EXPECT_EQ(ico[entry], sizes[i].first % 256);
    EXPECT_EQ(ico[entry + 1], sizes[i].first % 256);
    EXPECT_EQ(u16(entry + 6), 32);
    // The image's byte length is at +8 and its file offset at +12; the stored bytes must equal the
    // PNG file exactly.
    const std::size_t length = u32(entry + 8), offset = u32(entry + 12);
    ASSERT_LE(offset + length, ico.size());
    EXPECT_EQ(Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                    ico.begin() + static_cast<std::ptrdiff_t>(offset + length)),
              read_file(icons + sizes[i].second));
  }
}

TEST(DataGenerator, GeneratingAgainGivesTheSameBytes) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs from sharing a directory.
  fs::path again = fs::temp_directory_path() / ("zuvo-datagen-" + std::to_string(::getpid()));
  fs::create_directories(again);
  std::string command =
      std::string(ZUVO_BINARY_DIR "/tools/datagen/zuvo_datagen ") + again.string();
  // Runs the generator into the fresh directory; a nonzero exit fails here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(again)) {
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(read_file(entry.path().string()),
              read_file(kDataDir + "/" + entry.path().filename().string()));
  }
  // The generator must write exactly 28 files, each byte-identical to the build's copy.
  EXPECT_EQ(files, 28);
  fs::remove_all(again);
}

}  // namespace
