// Sprites on the headless backend: loading and reloading, key colours, clipped keyed drawing,
// pixel-exact collision, and pixels kept across a display loss.
#include "display/sprite_private.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "display/screen_private.h"
#include "window/window_private.h"
#include "engine.h"
#include "platform/ddraw/ddraw_private.h"
#include "platform/headless/headless_backend.h"
#include "platform/ddraw/pixel_codec_private.h"
#include "core/colour.h"
#include "tests/engine/core/runtime_fixture.h"

namespace {

// Both constants use the 0x00BBGGRR layout that rgb() results are compared in. Magenta has red and
// blue both full, so it reads the same in either byte order.
constexpr std::uint32_t magenta = 0xFF00FF;  // 0x00BBGGRR
constexpr std::uint32_t white = 0xFFFFFF;

// The colour 0x00BBGGRR of a 32-bit pixel B, G, R, X.
std::uint32_t colour_of(std::uint32_t pixel) {
  // Swaps the low and third bytes and keeps green in the middle. For example, a raw pixel 0x010007
  // (red 1, blue 7) becomes 0x070001.
  return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
}

// Every pixel of a locked surface, top row first, as 32-bit values.
std::vector<std::uint32_t> surface_pixels(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  // A failed lock returns an empty vector, so any comparison with expected pixels fails instead of
  // reading unlocked memory.
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return {};
  std::vector<std::uint32_t> pixels;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    // Rows are lPitch bytes apart, which may be more than width times four. So each row is
    // addressed from the byte pointer, and only dwWidth pixels are copied, leaving out any
    // padding.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    pixels.insert(pixels.end(), row, row + desc.dwWidth);
  }
  // The surface is unlocked before returning, so later blits and locks of it can succeed.
  surface->Unlock(nullptr);
  return pixels;
}

// Returns the low end of the source-blit key as the surface stores it, in the screen's pixel bits
// rather than as an rgb() value. The sprite must exist, since sprite_get's result is used without
// a check.
DWORD key_of(std::intptr_t number) {
  DDCOLORKEY key{};
  sprite_get(number)->surface->GetColorKey(DDCKEY_SRCBLT, &key);
  return key.dwColorSpaceLowValue;
}

// A 24-bit picture drawn with '#' white and '.' magenta, one text per row.
Bytes bmp_art(const std::vector<std::string>& rows) {
  // The width comes from the first row, so every row must be at least that long. Row 0 is the top
  // row.
  return bmp_24(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                [&](int x, int y) { return rows[y][x] == '#' ? white : magenta; });
}

class SpriteTest : public RuntimeTest {
 protected:
  // RuntimeTest's hook for ending the libraries is the engine's runtime end. The AfterTheEnd test
  // shows that this end leaves no sprites behind.
  void libraries_end() override { runtime_end(); }

  // The backend is installed before the runtime starts, so every platform call from then on
  // reaches the headless backend. The 800-wide screen opened here is what the frame indexing y *
  // 800 + x in the tests relies on.
  void SetUp() override {
    backend_set(&backend);
    RuntimeTest::SetUp();
    image_decoders_init();
    ASSERT_NE(engine_display_start(), 0);
    ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  }

  // The base teardown runs while the backend is still installed. DirectInput is unloaded until no
  // object remains, and only then is the backend removed.
  void TearDown() override {
    RuntimeTest::TearDown();
    while (directinput_object()) directinput_unload();  // the keyboard's extra load
    backend_set(nullptr);
  }

  // Writes the bytes and returns their path, so a test can build a picture and load it in one
  // expression.
  std::string file(const char* name, const Bytes& bytes) {
    bytes_write(path(name), bytes);
    return path(name);
  }

  // Deactivates or reactivates the screen through the backend; the flip runs the window
  // procedure.
  void focus(bool gained) {
    // Scheduling the event at the number of frames already presented makes it due at the very next
    // poll. So the flip below delivers it.
    backend.script_add(backend.frames_presented(),
                       {gained ? EventKind::focus_gained : EventKind::focus_lost, 0, 0, 0});
    screen_flip();
  }

  HeadlessBackend backend;
};

// Each pixel is rgb(x, y, 7). On the 32-bit screen the stored value has red in bits 16-23 and blue
// in the low byte, so (1, 0) reads 0x010007. The texture flag gives a texture surface, and flag 0
// gives an offscreen plain one.
TEST_F(SpriteTest, LoadConvertsToTheScreenAndKeepsSizeAndFlags) {
  const std::string name = file("a.bmp", bmp_24(3, 2, [](int x, int y) { return rgb(x, y, 7); }));
  const std::intptr_t surface = sprite_load(4, name.c_str(), sprite_flag_texture);
  ASSERT_NE(surface, 0);
  EXPECT_EQ(surface, reinterpret_cast<std::intptr_t>(sprite_get(4)->surface));
  EXPECT_EQ(sprite_width(4), 3);
  EXPECT_EQ(sprite_height(4), 2);
  EXPECT_EQ(DirectDrawPrivate::surface_caps(*sprite_get(4)->surface) & DDSCAPS_TEXTURE,
            DDSCAPS_TEXTURE);
  EXPECT_EQ(
      surface_pixels(sprite_get(4)->surface),
      (std::vector<std::uint32_t>{0x000007, 0x010007, 0x020007, 0x000107, 0x010107, 0x020107}));
  ASSERT_NE(sprite_load(5, name.c_str(), 0), 0);
  EXPECT_EQ(DirectDrawPrivate::surface_caps(*sprite_get(5)->surface) & DDSCAPS_OFFSCREENPLAIN,
            DDSCAPS_OFFSCREENPLAIN);
}

// Reloading into a used number replaces its sprite. A file that cannot be opened fails early and
// leaves the old sprite in place. A file that opens but is not a BMP fails after the old sprite is
// gone.
TEST_F(SpriteTest, ReloadReplacesAndAMissingFileKeepsTheOldSprite) {
  const std::string wide = file("wide.bmp", bmp_art({"####"}));
  const std::string narrow = file("narrow.bmp", bmp_art({"#", "#"}));
  const std::string text = file("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'});
  ASSERT_NE(sprite_load(5, wide.c_str(), 0), 0);
  ASSERT_NE(sprite_load(5, narrow.c_str(), 0), 0);
  EXPECT_EQ(sprite_width(5), 1);
  EXPECT_EQ(sprite_load(5, path("missing.bmp").c_str(), 0), 0);
  EXPECT_EQ(sprite_height(5), 2) << "a file that cannot be opened keeps the old sprite";
  EXPECT_EQ(sprite_load(5, text.c_str(), 0), 0);
  EXPECT_EQ(sprite_width(5), 0) << "a file that is no BMP leaves the number empty";

  // With number -1, the value returned serves as the sprite's number in later calls. Freeing it
  // leaves that number empty.
  const std::intptr_t handle = sprite_load(-1, wide.c_str(), 0);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(sprite_width(handle), 4);
  sprite_free(handle);
  EXPECT_EQ(sprite_width(handle), 0);
}

// The four kernel failures come before decoding, so the 4-wide sprite survives. Surface creation
// and locking fail after the old sprite is released, so width 0 follows.
TEST_F(SpriteTest, FailuresBeforeDecodingKeepTheOldSpriteAndLaterOnesEmptyTheNumber) {
  const std::string wide = file("wide.bmp", bmp_art({"####"}));
  const std::string narrow = file("narrow.bmp", bmp_art({"#", "#"}));
  struct Case {
    FaultKey operation;
    int width_after;
  };
  const Case cases[] = {{FaultKey::kernel_create_file, 4},   {FaultKey::kernel_get_file_size, 4},
                        {FaultKey::kernel_heap_alloc, 4},    {FaultKey::kernel_read_file, 4},
                        {FaultKey::ddraw_create_surface, 0}, {FaultKey::ddraw_lock, 0}};
  for (const Case& c : cases) {
    // Each case reloads the wide picture first, so every failure starts from the same 4-wide
    // sprite. fault_fail_next fails only the one next call, and fault_reset clears it before the
    // next case.
    ASSERT_NE(sprite_load(5, wide.c_str(), 0), 0);
    fault_fail_next(c.operation, 1);
    EXPECT_EQ(sprite_load(5, narrow.c_str(), 0), 0) << fault_key_name(c.operation);
    EXPECT_EQ(sprite_width(5), c.width_after) << fault_key_name(c.operation);
    fault_reset();
  }
}

// With the screen closed, the load fails and the number stays empty.
TEST_F(SpriteTest, LoadFailsWithoutAnOpenScreen) {
  const std::string name = file("a.bmp", bmp_art({"#"}));
  screen_close();
  EXPECT_EQ(sprite_load(0, name.c_str(), 0), 0);
  EXPECT_EQ(sprite_width(0), 0);
}

// Sprite 1 is loaded before any key colour is set, so its key is black (0). Setting the default
// through -1 affects only sprite 2. Drawn over blue, sprite 1's black pixel at (10, 10) and sprite
// 2's magenta pixel at (10, 11) show the background.
TEST_F(SpriteTest, DefaultKeyIsTransparentWithoutACallAndLaterDefaultsChangeOnlyNewLoads) {
  const std::string black_red =
      file("br.bmp", bmp_24(2, 1, [](int x, int) { return x ? rgb(255, 0, 0) : 0; }));
  const std::string art = file("art.bmp", bmp_art({".#"}));
  ASSERT_NE(sprite_load(1, black_red.c_str(), 0), 0);
  sprite_set_key_colour(-1, rgb(255, 0, 255));
  ASSERT_NE(sprite_load(2, art.c_str(), 0), 0);
  EXPECT_EQ(key_of(1), 0u) << "black stays the key of the sprite loaded before";
  EXPECT_EQ(key_of(2), 0x00FF00FFu);

  screen_clear(rgb(0, 0, 255));
  sprite_show_keyed(1, 10, 10);
  sprite_show_keyed(2, 10, 11);
  const std::vector<std::uint32_t> frame = surface_pixels(screen_state().back_buffer);
  auto at = [&](int x, int y) { return colour_of(frame[y * 800 + x]); };
  EXPECT_EQ(at(10, 10), rgb(0, 0, 255));
  EXPECT_EQ(at(11, 10), rgb(255, 0, 0));
  EXPECT_EQ(at(10, 11), rgb(0, 0, 255));
  EXPECT_EQ(at(11, 11), white);
}

// The sprite is 100 by 50. At (-30, 580), columns 0..69 and rows 580..599 are on screen, giving 70
// * 20 pixels. At (750, -40), 50 columns and 10 rows are visible. At (-99, -49), only source pixel
// (99, 49) lands, at (0, 0). INT_MAX and INT_MIN must clip to nothing without the position
// arithmetic going wrong.
TEST_F(SpriteTest, ShowKeyedClipsToTheScreen) {
  // Each pixel names its own position, so the frame shows which source pixel landed where.
  const std::string name =
      file("p.bmp", bmp_24(100, 50, [](int x, int y) { return rgb(x, y, 1); }));
  ASSERT_NE(sprite_load(3, name.c_str(), 0), 0);
  struct Case {
    int x, y;
    int drawn;  // pixels expected on screen
  };
  const Case cases[] = {{-30, 580, 70 * 20}, {0, 0, 5000},  {750, -40, 50 * 10},
                        {800, 0, 0},         {-100, 10, 0}, {10, 600, 0},
                        {10, -50, 0},        {-99, -49, 1}, {INT_MAX, INT_MIN, 0}};
  for (const Case& c : cases) {
    screen_clear(0);
    sprite_show_keyed(3, c.x, c.y);
    const std::vector<std::uint32_t> frame = surface_pixels(screen_state().back_buffer);
    int drawn = 0, wrong = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        // 64-bit differences keep x - c.x exact even when c.x is INT_MIN or INT_MAX.
        const std::int64_t sx = std::int64_t{x} - c.x, sy = std::int64_t{y} - c.y;
        const bool inside = sx >= 0 && sx < 100 && sy >= 0 && sy < 50;
        const std::uint32_t expected = inside ? rgb(int(sx), int(sy), 1) : 0;
        drawn += inside;
        // Pixels outside the sprite must still hold the cleared 0, so a draw outside the clip
        // rectangle also counts as wrong.
        wrong += colour_of(frame[y * 800 + x]) != expected;
      }
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y;
    EXPECT_EQ(wrong, 0) << c.x << "," << c.y;
  }
}

// Sprite 1 is 3 by 3 and opaque only at (0, 0) and (2, 2). Sprite 2 is 2 by 2 and fully opaque.
// Sprite 3 is 2 by 2 and fully keyed. With sprite 2 at (1, 0), it covers only keyed pixels of
// sprite 1. At (1, 1), it covers opaque (2, 2). Edges that only meet, as in x2 = x1 + wA, do not
// touch. A missing sprite, a transparent one and extreme positions all give 0.
TEST_F(SpriteTest, TouchNeedsAnOpaquePixelOfBothAtOneScreenPosition) {
  sprite_set_key_colour(-1, rgb(255, 0, 255));
  ASSERT_NE(sprite_load(1, file("a.bmp", bmp_art({"#..", "...", "..#"})).c_str(), 0), 0);
  ASSERT_NE(sprite_load(2, file("b.bmp", bmp_art({"##", "##"})).c_str(), 0), 0);
  ASSERT_NE(sprite_load(3, file("e.bmp", bmp_art({"..", ".."})).c_str(), 0), 0);
  struct Case {
    const char* name;
    std::intptr_t a;
    int x1, y1;
    std::intptr_t b;
    int x2, y2;
    int touching;
  };
  const Case cases[] = {
      {"corners meet", 1, 0, 0, 2, 0, 0, 1},
      {"overlap only on keyed pixels", 1, 0, 0, 2, 1, 0, 0},
      {"opaque corner under opaque", 1, 0, 0, 2, 1, 1, 1},
      {"same, arguments swapped", 2, 1, 1, 1, 0, 0, 1},
      {"side by side, x2 = x1 + wA", 2, 10, 10, 2, 12, 10, 0},
      {"one column of overlap", 2, 10, 10, 2, 11, 10, 1},
      {"above, y1 = y2 + hB", 2, 10, 12, 2, 10, 10, 0},
      {"self at the same place", 1, 5, 5, 1, 5, 5, 1},
      {"transparent self", 3, 5, 5, 3, 5, 5, 0},
      {"missing sprite", 1, 0, 0, 9, 0, 0, 0},
      {"far apart", 1, INT_MAX, INT_MAX, 2, INT_MIN, INT_MIN, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sprites_touch(c.a, c.x1, c.y1, c.b, c.x2, c.y2), c.touching) << c.name;
}

// Blits leave out a pixel whose colour bits equal the key; the collision test agrees, also
// where a 5-5-5 pixel has its unused top bit set.
TEST_F(SpriteTest, TouchAndBlitsCompareTheKeyInTheColourBitsOnly) {
  // The 5-5-5 format leaves bit 15 outside every mask. The key is set directly to 0x7C1F, so the
  // stored pixel 0xFC1F differs from the key only in that unused bit.
  directdraw_mode_format_set(16, {16, 0x7C00, 0x03E0, 0x001F});
  ASSERT_EQ(screen_open(64, 48, 16, "Zuvo"), 1);
  sprite_set_key_colour(-1, rgb(255, 0, 255));
  ASSERT_NE(sprite_load(1, file("k.bmp", bmp_art({"."})).c_str(), 0), 0);
  ASSERT_NE(sprite_load(2, file("w.bmp", bmp_art({"#"})).c_str(), 0), 0);
  IDirectDrawSurface7* surface = sprite_get(1)->surface;
  DDCOLORKEY key{0x7C1F, 0x7C1F};  // magenta in 5-5-5
  surface->SetColorKey(DDCKEY_SRCBLT, &key);
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  ASSERT_TRUE(SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)));
  *static_cast<std::uint16_t*>(desc.lpSurface) = 0x8000 | 0x7C1F;  // magenta, top bit set
  surface->Unlock(nullptr);
  screen_clear(rgb(0, 0, 255));
  sprite_show_keyed(1, 0, 0);
  const PixelBuffer screen = DirectDrawPrivate::surface_pixels(*screen_state().back_buffer);
  // Pixel (1, 0) lies outside the sprite and keeps the cleared blue. So equality with (0, 0) means
  // the sprite's pixel was not drawn.
  EXPECT_EQ(pixel_read(screen, 0, 0), pixel_read(screen, 1, 0)) << "blit keys it out";
  EXPECT_EQ(sprites_touch(1, 0, 0, 2, 0, 0), 0) << "touch keys it out too";
  // Resets the mode formats, so later tests open screens in the default formats.
  directdraw_mode_formats_reset();
}

// After the engine's end the sprite library holds nothing: later calls find no sprite, and a
// second end does not unload DirectDraw again.
TEST_F(SpriteTest, AfterTheEndSpriteCallsFindNothingAndASecondEndDoesNothing) {
  // The test's own directdraw_load adds a use beyond the engine's. If DirectDraw is still present
  // after two ends, the second end released nothing. The test then drops its own use.
  ASSERT_NE(sprite_load(1, file("a.bmp", bmp_art({"#"})).c_str(), 0), 0);
  directdraw_load();  // a use of another library, which must outlive both ends
  runtime_end();
  EXPECT_FALSE(sprites_started());
  EXPECT_EQ(sprite_get(1), nullptr);
  EXPECT_EQ(sprite_width(1), 0);
  EXPECT_EQ(sprite_load(2, file("b.bmp", bmp_art({"#"})).c_str(), 0), 0);
  runtime_end();
  EXPECT_NE(directdraw_object(), nullptr);
  directdraw_unload();
}

// The gradient gives 40 by 30 distinct pixels, with x * 6 and y * 8 staying within a byte. A
// numbered sprite, a texture and a handle sprite are all checked. Two rounds show that a restore
// still works after an earlier one.
TEST_F(SpriteTest, DeactivationKeepsEverySpritesPixels) {
  const Bytes gradient = bmp_24(40, 30, [](int x, int y) { return rgb(x * 6, y * 8, x ^ y); });
  ASSERT_NE(sprite_load(0, file("g.bmp", gradient).c_str(), 0), 0);
  ASSERT_NE(sprite_load(7, file("t.bmp", bmp_art({"#.#", ".#."})).c_str(), sprite_flag_texture), 0);
  const std::intptr_t handle = sprite_load(-1, file("h.bmp", bmp_art({"#", "."})).c_str(), 0);
  ASSERT_NE(handle, 0);
  const std::intptr_t numbers[] = {0, 7, handle};
  std::vector<std::vector<std::uint32_t>> before;
  for (std::intptr_t number : numbers) {
    ASSERT_NE(sprite_get(number), nullptr);
    before.push_back(surface_pixels(sprite_get(number)->surface));
  }
  for (int round = 0; round < 2; ++round) {
    focus(false);
    EXPECT_EQ(screen_is_active(), 0);
    EXPECT_EQ(sprite_get(numbers[0])->surface->IsLost(), DDERR_SURFACELOST);
    // While lost, the collision test cannot lock the surface and answers 0 even for a sprite
    // against itself.
    EXPECT_EQ(sprites_touch(0, 0, 0, 0, 0, 0), 0) << "a lost surface cannot be locked";
    focus(true);
    screen_flip();  // finds the display lost and restores it
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
      // After the restore, no backup copy remains for any sprite, and the pixels match those taken
      // before the first loss.
      EXPECT_EQ(sprite_get(numbers[i])->backup, nullptr);
      EXPECT_EQ(surface_pixels(sprite_get(numbers[i])->surface), before[i])
          << "sprite " << i << ", round " << round;
    }
  }
}

// The sprite is drawn at (1, 1), so its key pixel lands at (1, 1), orange at (2, 1) and white at
// (3, 1). Orange is 0xFF8000 on 24 bits. On 5-6-5 its top five red bits give 0xF800 and green 128
// gives 32 << 5 = 0x0400, which sum to 0xFC00. On 8 bits the screen keeps the picture's indices.
TEST_F(SpriteTest, OtherScreenDepthsConvertKeyAndCompareInTheirOwnPixels) {
  // Index 0 is magenta (the key; on 8 bits the key is index 0), 1 orange, 2 white.
  const Bytes table = {255, 0, 255, 0, 0, 128, 255, 0, 255, 255, 255, 0};
  const std::string name = file("p.bmp", bmp_file(3, 1, 8, table, {0, 1, 2, 0}));
  struct Case {
    const char* name;
    PixelFormat format;
    std::uint32_t orange, white;  // the picture's colours as screen pixels
  };
  const Case cases[] = {{"16-bit", {16, 0xF800, 0x07E0, 0x001F}, 0xFC00, 0xFFFF},
                        {"24-bit", {24, 0xFF0000, 0x00FF00, 0x0000FF}, 0xFF8000, 0xFFFFFF},
                        {"8-bit", {8, 0, 0, 0}, 1, 2}};
  for (const Case& c : cases) {
    directdraw_mode_format_set(c.format.bits, c.format);
    ASSERT_EQ(screen_open(64, 48, c.format.bits, "Zuvo"), 1) << c.name;
    sprite_set_key_colour(-1, rgb(255, 0, 255));
    ASSERT_NE(sprite_load(1, name.c_str(), 0), 0) << c.name;
    screen_clear(5);
    sprite_show_keyed(1, 1, 1);
    const PixelBuffer screen = DirectDrawPrivate::surface_pixels(*screen_state().back_buffer);
    // The cleared pixel is read back, so the test need not know how 5 converts in each format.
    const std::uint32_t cleared = pixel_read(screen, 0, 0);
    EXPECT_EQ(pixel_read(screen, 1, 1), cleared) << c.name;
    EXPECT_EQ(pixel_read(screen, 2, 1), c.orange) << c.name;
    EXPECT_EQ(pixel_read(screen, 3, 1), c.white) << c.name;
    // At offset 2, only the first sprite's white column overlaps the second sprite's key column.
    // At offset 1, white also overlaps orange, and that opaque pair counts as a touch.
    EXPECT_EQ(sprites_touch(1, 0, 0, 1, 2, 0), 0) << c.name << ": white over the key";
    EXPECT_EQ(sprites_touch(1, 0, 0, 1, 1, 0), 1) << c.name << ": white over orange";
  }
  directdraw_mode_formats_reset();
}

}  // namespace
