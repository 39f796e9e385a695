// The baked GDI font against a live FreeType rendering of the font file by the baking tool's
// rasteriser: every byte's metrics and coverage, so the text drawn is FreeType's to the pixel.
#include "platform/font_glyphs_private.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/glyphbake/glyph_raster.h"

namespace {

TEST(FontGlyphsTest, EveryByteEqualsALiveRendering) {
  RasterFont live;
  ASSERT_TRUE(glyph_raster_font(ZUVO_FONT_FILE, live));
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const FontGlyph& baked = font_glyphs[byte];
    const RasterGlyph& glyph = live[byte];
    EXPECT_EQ(baked.advance, glyph.advance);
    EXPECT_EQ(baked.left, glyph.left);
    EXPECT_EQ(baked.top, glyph.top);
    ASSERT_EQ(baked.width, glyph.width);
    ASSERT_EQ(baked.rows, glyph.rows);
    EXPECT_TRUE(std::equal(glyph.coverage.begin(), glyph.coverage.end(), font_coverage + baked.coverage));
  }
  EXPECT_GT(live['W'].coverage.size(), 0u) << "a rendering with pixels to compare";
}

}  // namespace
