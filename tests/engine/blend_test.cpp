// Blending: the device's rasteriser over pixel buffers (mixing, key, clipping, texel
// mapping, seams) and blended sprites on the headless screen.
#include <gtest/gtest.h>

#include "bmp_fixture.h"
#include "display/blend_private.h"
#include "display_fixture.h"
#include "platform/d3d/d3d_raster_private.h"
#include "platform/fault.h"
#include "tests/platform/pixel_canvas.h"

namespace {
using Points = std::set<std::pair<int, int>>;

// The draw states every raster test uses: alpha blending of the source over the target by source
// alpha, colour keying on, the alpha operation set to its second argument, and clamped texture
// addressing.
D3DDrawStates blend_states() {
  D3DDrawStates states;
  states.alpha_blend = true;
  states.colour_key = true;
  states.source_blend = D3DBLEND_SRCALPHA;
  states.dest_blend = D3DBLEND_INVSRCALPHA;
  states.alpha_op = D3DTOP_SELECTARG2;
  states.address = D3DTADDRESS_CLAMP;
  return states;
}

// The strip of a w × h rectangle at (x, y), texture coordinates 0 to 1, diffuse white with `alpha`.
struct Quad {
  Quad(float x, float y, float w, float h, int alpha) {
    // Alpha fills the top byte of the diffuse colour over white RGB, so alpha 128 gives
    // 0x80FFFFFF.
    DWORD colour = (static_cast<DWORD>(alpha) << 24) | 0xFFFFFF;
    // Corners in strip order: top-left, top-right, bottom-left, bottom-right, so the two triangles
    // share the top-right to bottom-left diagonal; the texture coordinates run from (0, 0) to (1,
    // 1).
    v[0] = {x, y, 0, 1, colour, 0, 0, 0};
    v[1] = {x + w, y, 0, 1, colour, 0, 1, 0};
    v[2] = {x, y + h, 0, 1, colour, 0, 0, 1};
    v[3] = {x + w, y + h, 0, 1, colour, 0, 1, 1};
  }
  D3DTLVERTEX v[4];
};

// Rounded integer mix of one channel: the +127 rounds to nearest, alpha 0 gives `pixel` and 255
// gives `texel` exactly; for example texel 200, pixel 50, alpha 128 gives 32127 / 255 = 125.
int mixed(int texel, int pixel, int alpha) {
  return (texel * alpha + pixel * (255 - alpha) + 127) / 255;
}

// 32 bits takes the row fast path, 24 bits the general triangle path: both must agree.
class RasterTest : public ::testing::TestWithParam<PixelFormat> {
 protected:
  // Each test runs once per format named in INSTANTIATE_TEST_SUITE_P; `pixel` turns a 0x00BBGGRR
  // colour into that format's stored value.
  PixelFormat format = GetParam();
  std::uint32_t pixel(std::uint32_t colour) const { return pixel_from_colour(format, colour); }
  // The colour as the format holds it.
  std::uint32_t held(std::uint32_t colour) const { return pixel_to_colour(format, pixel(colour)); }
  // Both colours are first cut down to what the format can hold, then mixed channel by channel
  // (shifts 0, 8, 16), and the result is cut down again, so for a narrow format the expectation
  // matches what can actually be stored.
  std::uint32_t mixed_colour(std::uint32_t texel, std::uint32_t under, int alpha) const {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
      result |= static_cast<std::uint32_t>(
                    mixed((held(texel) >> shift) & 0xFF, (held(under) >> shift) & 0xFF, alpha))
                << shift;
    return held(result);
  }
  void draw(PixelCanvas& target, PixelCanvas& texture, const Quad& quad,
            const DDCOLORKEY* key = nullptr) {
    // All four vertices of the quad go to the rasteriser as one strip; `key` may be null for no
    // key.
    raster_triangle_strip(target.buffer, &texture.buffer, key, blend_states(), quad.v, 4);
  }
};

// The alphas cover both ends (0, 1, 254, 255) and the middle; pixel (2, 2) lies inside the quad
// from (1, 1) to (3, 3) and (0, 0) outside it.
TEST_P(RasterTest, AlphaMixesEveryChannel) {
  const std::uint32_t texel = 0x00C81E64, under = 0x00326496;  // 0x00BBGGRR
  for (int alpha : {0, 1, 100, 120, 128, 254, 255}) {
    PixelCanvas target{4, 4, pixel(under), format};
    PixelCanvas texture{2, 2, pixel(texel), format};
    draw(target, texture, Quad(1, 1, 2, 2, alpha));
    EXPECT_EQ(target.colour(2, 2), mixed_colour(texel, under, alpha)) << "alpha " << alpha;
    EXPECT_EQ(target.at(0, 0), pixel(under));
  }
}

TEST_P(RasterTest, KeyTexelsAreLeftOut) {
  // Low and high values are equal, so exactly one colour is the key.
  const DDCOLORKEY key{pixel(0xFF00FF), pixel(0xFF00FF)};
  PixelCanvas target{6, 1, pixel(0x101010), format};
  PixelCanvas texture{6, 1, pixel(0x00FF00), format};
  // Texels 0, 2 and 3 are key colour, so only texels 1, 4 and 5 may reach the target.
  for (int x : {0, 2, 3}) texture.set(x, 0, key.dwColorSpaceLowValue);
  draw(target, texture, Quad(0, 0, 6, 1, 255), &key);
  EXPECT_EQ(target.changed(), (Points{{1, 0}, {4, 0}, {5, 0}}));
  EXPECT_EQ(target.colour(1, 0), held(0x00FF00));
  // Without keying the key colour is an ordinary texel.
  D3DDrawStates unkeyed = blend_states();
  unkeyed.colour_key = false;
  raster_triangle_strip(target.buffer, &texture.buffer, &key, unkeyed, Quad(0, 0, 6, 1, 255).v, 4);
  // Alpha 255 makes the drawn key texel replace the target pixel exactly.
  EXPECT_EQ(target.colour(0, 0), held(0xFF00FF));
}

TEST_P(RasterTest, TexelsMapOneToOneAndAreClippedToTheTarget) {
  // Each texel's colour is distinct: blue i + 1, green j + 1, red 7, so a texel landing in the
  // wrong place shows up.
  PixelCanvas texture{5, 4, 0, format};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i)
      texture.set(i, j,
                  pixel(static_cast<std::uint32_t>(0x010000 * (i + 1) + 0x000100 * (j + 1) + 7)));
  // Positions: cut at the left and bottom, cut at the top and right, fully inside, wholly off to
  // the left (x + i runs -5 to -1) and wholly off past the bottom-right corner, the last two
  // expecting no change at all.
  for (auto [x, y] :
       {std::pair{-2, 5}, std::pair{6, -1}, std::pair{2, 2}, std::pair{-5, 0}, std::pair{8, 8}}) {
    PixelCanvas target{8, 8, pixel(0x0F0F0F), format};
    draw(target, texture, Quad(static_cast<float>(x), static_cast<float>(y), 5, 4, 255));
    Points expected;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i)
        if (x + i >= 0 && x + i < 8 && y + j >= 0 && y + j < 8) {
          expected.insert({x + i, y + j});
          EXPECT_EQ(target.at(x + i, y + j), texture.at(i, j));
        }
    EXPECT_EQ(target.changed(), expected) << "at " << x << "," << y;
  }
}

// A 2 × 2 texture stretched over 8 × 8 pixels gives each texel a 4 × 4 block: pixel x = 5 takes
// texel column (5 - 1) / 4 = 1.
TEST_P(RasterTest, ScaledRectanglesArePointSampledWithoutASeam) {
  PixelCanvas texture{2, 2, 0, format};
  texture.set(0, 0, pixel(0x0000FF));
  texture.set(1, 0, pixel(0x00FF00));
  texture.set(0, 1, pixel(0xFF0000));
  texture.set(1, 1, pixel(0xFFFFFF));
  PixelCanvas target{12, 12, pixel(0), format};
  draw(target, texture, Quad(1, 1, 8, 8, 128));
  Points expected;
  for (int y = 1; y < 9; ++y)
    for (int x = 1; x < 9; ++x) {
      expected.insert({x, y});
      std::uint32_t texel = texture.colour((x - 1) / 4, (y - 1) / 4);
      // Alpha 128 over black; a pixel on the shared diagonal blended twice, or skipped, would not
      // match.
      EXPECT_EQ(target.colour(x, y), mixed_colour(texel, 0, 128)) << x << "," << y;  // blended once
    }
  EXPECT_EQ(target.changed(), expected);
}

// Test names come from each format's bit count.
INSTANTIATE_TEST_SUITE_P(Formats, RasterTest,
                         ::testing::Values(format_bgrx32, format_bgr24, format_565),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

// Blended sprites on the headless 800 x 600 screen: sprite 12 is a 4 x 2 texture with two
// magenta (key) texels, sprite 3 the same picture loaded without the texture flag.
class BlendTest : public DisplayTest {
 protected:
  static constexpr std::uint32_t background = 0x00406080;  // 0x00BBGGRR
  // Texels (1, 0) and (3, 1) are the magenta key; the rest step green and blue by 0x10 per index x
  // + 4y over red 0xC8, so (2, 1) at index 6 is 0x6060C8.
  static std::uint32_t texel(int x, int y) {
    return (x == 1 && y == 0) || (x == 3 && y == 1) ? 0xFF00FF
                                                    : 0x0000C8u + 0x101000u * (x + 4 * y);
  }

  // Order matters: the blend library is set up before the screen opens, the key colour is set for
  // every sprite (-1) before loading, the files exist before sprite_load, and blended sprite 0
  // uses texture sprite 12 and blended sprite 1 uses sprite 14.
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(blend_init(), 1);
    ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
    sprite_set_key_colour(-1, rgb(255, 0, 255));
    bytes_write(path("lava.bmp"), bmp_24(4, 2, texel));
    bytes_write(path("wide.bmp"), bmp_24(100, 20, [](int, int) { return 0x00FF00u; }));
    ASSERT_NE(sprite_load(12, path("lava.bmp").c_str(), sprite_flag_texture), 0);
    ASSERT_NE(sprite_load(3, path("lava.bmp").c_str(), 0), 0);
    ASSERT_NE(sprite_load(14, path("wide.bmp").c_str(), sprite_flag_texture), 0);
    ASSERT_NE(blend_create(0, 12), 0);
    ASSERT_NE(blend_create(1, 14), 0);
    screen_clear(static_cast<Colour>(background));
  }

  // The back buffer's pixel as 0x00BBGGRR.
  std::uint32_t colour(int x, int y) {
    // Reads straight from the back buffer's pixels, so the check sees what the draw wrote before
    // any flip.
    PixelBuffer buffer = DirectDrawPrivate::surface_pixels(*screen_state().back_buffer);
    return pixel_to_colour(buffer.format, pixel_read(buffer, x, y));
  }
  // Counts pixels that differ from the background across the whole 800 × 600 screen.
  int changed() {
    PixelBuffer buffer = DirectDrawPrivate::surface_pixels(*screen_state().back_buffer);
    std::uint32_t fill = pixel_from_colour(buffer.format, background);
    int count = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) count += pixel_read(buffer, x, y) != fill;
    return count;
  }
  // Each show is a complete scene of its own: begin, one draw, end.
  void show(std::intptr_t number, int x, int y, int alpha) {
    ASSERT_EQ(blend_begin(), 1);
    blend_show(number, x, y, alpha);
    blend_end();
  }
};

TEST_F(BlendTest, AlphaKeepsItsLowEightBitsAndKeyTexelsStayTransparent) {
  // 256 and 511 check that only the low byte counts: 256 acts as 0 (nothing drawn) and 511 as 255
  // (opaque).
  for (int alpha : {255, 0, 256, 120, 511}) {
    screen_clear(static_cast<Colour>(background));
    show(0, 10, 20, alpha);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        std::uint32_t expected = 0, t = texel(x, y);
        // The mixing loop is skipped for key texels, which are set to the background just below.
        for (int shift = 0; shift < 24 && t != 0xFF00FF; shift += 8)
          expected |= static_cast<std::uint32_t>(
                          mixed((t >> shift) & 0xFF, (background >> shift) & 0xFF, alpha & 0xFF))
                      << shift;
        if (t == 0xFF00FF) expected = background;
        EXPECT_EQ(colour(10 + x, 20 + y), expected)
            << "alpha " << alpha << " texel " << x << "," << y;
      }
    // Eight texels minus the two key ones leave six changed pixels, or none when the low byte of
    // alpha is 0.
    EXPECT_EQ(changed(), (alpha & 0xFF) == 0 ? 0 : 6) << "alpha " << alpha;
  }
}

TEST_F(BlendTest, PartlyOffScreenDrawsAreClipped) {
  // Visible part: x 0 to 49 and y 590 to 599, which is 50 × 10 pixels.
  show(1, -50, 590, 255);  // 100 x 20 at the bottom-left corner
  EXPECT_EQ(changed(), 50 * 10);
  EXPECT_EQ(colour(0, 590), 0x00FF00u);
  EXPECT_EQ(colour(49, 599), 0x00FF00u);
  EXPECT_EQ(colour(50, 599), background);
  // From (790, -15) only x 790 to 799 and y 0 to 4 remain, 10 × 5 more pixels.
  show(1, 790, -15, 255);
  EXPECT_EQ(changed(), 50 * 10 + 10 * 5);
}

TEST_F(BlendTest, EmptyNumbersAndPlainSpritesDrawNothing) {
  // Only sprites loaded with the texture flag can be blended, and a missing sprite fails the same
  // way.
  EXPECT_EQ(blend_create(2, 3), 0);   // loaded without the texture flag
  EXPECT_EQ(blend_create(4, 99), 0);  // no sprite
  ASSERT_EQ(blend_begin(), 1);
  // Number 2 was never created, 7 never used, and 0 is freed just below; none of them draws.
  EXPECT_EQ(blend_show(2, 0, 0, 255), 0);
  EXPECT_EQ(blend_show(7, 0, 0, 255), 0);
  blend_free(0);
  EXPECT_EQ(blend_show(0, 0, 0, 255), 0);
  blend_end();
  blend_end();                             // without a scene: nothing
  EXPECT_NE(blend_show(1, 0, 0, 255), 0);  // outside a scene the draw fails harmlessly
  // Nothing reached the back buffer, inside or outside a scene.
  EXPECT_EQ(changed(), 0);
}

// A failed automatic blended sprite leaves no node behind in the chain heap.
TEST_F(BlendTest, FailedAutomaticCreatesLeaveNothingBehind) {
  // Baseline node count; number -1 asks for an automatic blended sprite, addressed afterwards by
  // the returned handle.
  const std::size_t nodes = heap_block_count(runtime_chain_heap());
  EXPECT_EQ(blend_create(-1, 3), 0);   // loaded without the texture flag
  EXPECT_EQ(blend_create(-1, 99), 0);  // no sprite
  EXPECT_EQ(heap_block_count(runtime_chain_heap()), nodes);
  const std::intptr_t handle = blend_create(-1, 12);
  ASSERT_NE(handle, 0);
  // A success adds exactly one node, and freeing it by its handle removes it again.
  EXPECT_EQ(heap_block_count(runtime_chain_heap()), nodes + 1);
  blend_free(handle);
  EXPECT_EQ(heap_block_count(runtime_chain_heap()), nodes);
}

TEST_F(BlendTest, NoSceneWhileTheDisplayIsLostAndANewDeviceAfterReopening) {
  // While focus is lost no scene can begin, and ending one that never began must still do nothing
  // harmful.
  focus(false);
  EXPECT_EQ(blend_begin(), 0);
  blend_end();
  focus(true);
  screen_flip();  // the restore
  show(1, 0, 0, 255);
  EXPECT_EQ(colour(0, 0), 0x00FF00u);

  // Reopening the screen discards the old sprites and device, so the sprite and blended sprite
  // must be made again before the next draw.
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);  // frees the sprites and the device
  ASSERT_NE(sprite_load(14, path("wide.bmp").c_str(), sprite_flag_texture), 0);
  ASSERT_NE(blend_create(1, 14), 0);
  screen_clear(static_cast<Colour>(background));
  show(1, 5, 5, 255);
  EXPECT_EQ(colour(5, 5), 0x00FF00u);
}

TEST_F(BlendTest, DeviceFailures) {
  // Each fault_fail_next call makes the next call of that kind fail once.
  fault_fail_next(FaultKey::d3d_enum_devices, 1);  // falls back to the software device
  show(1, 0, 0, 255);
  EXPECT_EQ(colour(0, 0), 0x00FF00u);
  blend_device_release();
  fault_fail_next(FaultKey::d3d_create_device, 1);
  // With the device released, the next begin must make a new device, and that creation is made to
  // fail.
  EXPECT_EQ(blend_begin(), 0);
  fault_fail_next(FaultKey::d3d_begin_scene, 1);
  EXPECT_EQ(blend_begin(), 0);
  // Failures do not stick: with no fault pending the third begin succeeds.
  EXPECT_EQ(blend_begin(), 1);
  blend_end();
  fault_fail_next(FaultKey::d3d_create, 1);
  // A failed library setup also leaves no scene possible.
  EXPECT_EQ(blend_init(), 0);
  EXPECT_EQ(blend_begin(), 0);
}
}  // namespace
