// Drawing passes: text positions and extents, both line ends, circles, the inverting mode,
// pass bookkeeping on a DC of our own; and a composed frame on the headless screen.
#include "display/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bmp_fixture.h"
#include "display/blend_private.h"
#include "display_fixture.h"
#include "platform/fault.h"
#include "platform/gdi.h"
#include "platform/png/png_write.h"
#include "tests/platform/pixel_canvas.h"

namespace {
using Points = std::set<std::pair<int, int>>;
constexpr std::uint32_t white = 0xFFFFFF;

// Counts calls to the pass targets' release callback, reset in SetUp.
int releases = 0;
void count_release() { ++releases; }

// A pass target of kind 2 over a 64 x 40 white canvas whose release is counted.
class DrawingTest : public ::testing::Test {
 protected:
  // fault_reset drops failures armed by earlier tests; drawing_init resets the library's pass
  // state before each test.
  void SetUp() override {
    fault_reset();
    releases = 0;
    drawing_init();
  }
  // Closes any pass a test left open before its DC is destroyed.
  void TearDown() override {
    draw_end();
    gdi_dc_destroy(dc);
  }
  HDC begin() { return draw_begin(&target); }
  std::uint32_t colour(int x, int y) const { return canvas.colour(x, y); }

  PixelCanvas canvas{64, 40, white};
  HDC dc = gdi_dc_create(canvas.buffer);
  // Kind 2 targets are accepted by draw_begin, while kind 1 is refused, as
  // NothingHappensOutsideAPass checks.
  DrawTarget target{2, nullptr, dc, count_release};
};

// Every point of the rectangle, corners included.
Points box(int x0, int y0, int x1, int y1) {
  Points points;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) points.insert({x, y});
  return points;
}

// Returns the smallest and the largest corner of the points; the 999 and -1 starts assume
// coordinates within the test canvases.
Points bounds(const Points& points) {
  int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
  for (auto [x, y] : points)
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {{x0, y0}, {x1, y1}};
}

// Outside a pass, text calls return 0 and painting calls leave the canvas untouched; draw_begin
// refuses a null target and a kind 1 target.
TEST_F(DrawingTest, NothingHappensOutsideAPass) {
  EXPECT_EQ(draw_text(20, 5, "Score"), 0);
  EXPECT_EQ(text_width("Score"), 0);
  EXPECT_EQ(text_height("Score"), 0);
  draw_line(0, 0, 10, 10);
  draw_circle(20, 20, 5);
  draw_colour(0x0000FF);
  EXPECT_TRUE(canvas.changed().empty());
  EXPECT_EQ(draw_begin(nullptr), nullptr);
  DrawTarget window{1, nullptr, dc, count_release};
  EXPECT_EQ(draw_begin(&window), nullptr);
}

// draw_text returns the x just past the text, 3 + width. All painted pixels fall inside the
// measured box, rows 4 to 4 + 16 - 1, and at least one is black, the colour used before any
// draw_colour call.
TEST_F(DrawingTest, TextEndsAtItsMeasuredWidthInBlack) {
  ASSERT_EQ(begin(), dc);
  draw_mode(draw_mode_transparent_text);
  EXPECT_EQ(text_height("Round"), 16);
  int width = text_width("Round");
  EXPECT_GT(width, 20);
  EXPECT_EQ(draw_text(3, 4, "Round"), 3 + width);
  Points drawn = canvas.changed();
  ASSERT_FALSE(drawn.empty());
  for (auto [x, y] : drawn)
    EXPECT_TRUE(x >= 3 && x < 3 + width && y >= 4 && y < 20) << x << "," << y;
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                          [&](auto p) { return colour(p.first, p.second) == 0; }));
  // Empty and null text return x unchanged and paint nothing more.
  EXPECT_EQ(draw_text(20, 30, ""), 20);
  EXPECT_EQ(draw_text(21, 30, nullptr), 21);
  EXPECT_EQ(text_width(""), 0);
  EXPECT_EQ(canvas.changed(), drawn);
}

// Both end points are painted, whatever the direction; the cases cover reversed, diagonal and
// zero-length lines.
TEST_F(DrawingTest, LinesPaintBothEndsInTheFrontColour) {
  struct {
    int x1, y1, x2, y2;
    Points painted;
  } cases[] = {
      {5, 5, 10, 5, box(5, 5, 10, 5)},
      {7, 9, 7, 3, box(7, 3, 7, 9)},
      {2, 2, 4, 4, {{2, 2}, {3, 3}, {4, 4}}},
      {8, 8, 8, 8, {{8, 8}}},
  };
  for (const auto& c : cases) {
    // Each case uses a fresh canvas so that changed() shows only that line's pixels.
    PixelCanvas fresh{64, 40, white};
    HDC fresh_dc = gdi_dc_create(fresh.buffer);
    DrawTarget fresh_target{2, nullptr, fresh_dc, count_release};
    draw_begin(&fresh_target);
    draw_colour(0x0000FF);
    draw_line(c.x1, c.y1, c.x2, c.y2);
    draw_end();
    EXPECT_EQ(fresh.changed(), c.painted) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    for (auto [x, y] : c.painted) EXPECT_EQ(fresh.colour(x, y), 0x0000FFu);
    gdi_dc_destroy(fresh_dc);
  }
}

// In invert mode, the pixels before the end point are inverted, turning white to black, while the
// end point itself is set in the front colour.
TEST_F(DrawingTest, InvertingLinesKeepTheirEndPointInTheFrontColour) {
  begin();
  draw_colour(0x00FF00);
  draw_mode(draw_mode_invert);
  draw_line(5, 5, 10, 5);
  for (int x = 5; x < 10; ++x) EXPECT_EQ(colour(x, 5), 0u) << x;  // white inverted
  EXPECT_EQ(colour(10, 5), 0x00FF00u);
  // Drawing the same line again inverts pixels 5 to 9 back to white.
  draw_line(5, 5, 10, 5);
  for (int x = 5; x < 10; ++x) EXPECT_EQ(colour(x, 5), white) << x;  // inverted back
}

// Radius 1 paints a single pixel, and radius 5 fills a 10-pixel square, 15 to 24, with the row
// widths below.
TEST_F(DrawingTest, CirclesOfRadiusOneAndFive) {
  begin();
  draw_colour(0xFF0000);
  draw_circle(3, 3, 1);
  EXPECT_EQ(canvas.changed(), (Points{{3, 3}}));
  EXPECT_EQ(colour(3, 3), 0xFF0000u);

  draw_circle(20, 20, 5);
  Points disc = canvas.changed();
  // Removes the radius-1 pixel so that only the second circle is measured.
  disc.erase({3, 3});
  EXPECT_EQ(bounds(disc), (Points{{15, 15}, {24, 24}}));
  for (auto [x, y] : disc) EXPECT_EQ(colour(x, y), 0xFF0000u);
  std::vector<int> widths(10, 0);
  for (auto [x, y] : disc) ++widths[y - 15];
  EXPECT_EQ(widths, (std::vector<int>{4, 8, 8, 10, 10, 10, 10, 8, 8, 4}));

  // Hollow mode paints the rim but not the centre; draw_mode(0) then fills again.
  draw_mode(draw_mode_hollow);
  draw_colour(0x00FF00);
  draw_circle(40, 20, 5);
  EXPECT_EQ(colour(40, 20), white);
  EXPECT_EQ(colour(35, 20), 0x00FF00u);
  draw_mode(0);  // the brush of the last colour set outside hollow mode
  draw_circle(52, 20, 5);
  EXPECT_EQ(colour(52, 20), 0xFF0000u);
}

// Circles whose box passes the coordinate range are drawn as far as the canvas shows them.
TEST_F(DrawingTest, CirclesWithExtremeArgumentsStayInRange) {
  struct Case {
    const char* name;
    std::int32_t x, y, radius;
    std::size_t changed;  // canvas pixels painted
  };
  const Case cases[] = {
      {"radius one at the largest point", INT32_MAX, INT32_MAX, 1, 0},
      {"largest radius at the largest point", INT32_MAX, INT32_MAX, INT32_MAX, 0},
      {"largest radius at the smallest point", INT32_MIN, INT32_MIN, INT32_MAX, 0},
      {"smallest radius at the smallest point", INT32_MIN, INT32_MIN, INT32_MIN, 0},
      {"largest radius on the canvas", 32, 20, INT32_MAX, 64 * 40},
      {"smallest radius on the canvas", 32, 20, INT32_MIN, 64 * 40},
  };
  for (const Case& c : cases) {
    // Repaints the canvas fill so that changed() counts only this circle.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) canvas.set(x, y, canvas.fill);
    begin();
    draw_colour(0xFF0000);
    draw_circle(c.x, c.y, c.radius);
    draw_end();
    EXPECT_EQ(canvas.changed().size(), c.changed) << c.name;
  }
}

// Opening a pass while one is open closes the first and releases it once; a second draw_end
// releases nothing. Afterwards the DC holds its own pen again and the stock white brush.
TEST_F(DrawingTest, PassesGiveTheirDCBackOnce) {
  HGDIOBJ own_pen = CreatePen(PS_SOLID, 0, 0x123456);
  SelectObject(dc, own_pen);
  begin();
  draw_colour(0x0000FF);
  begin();  // closes the first pass
  EXPECT_EQ(releases, 1);
  draw_end();
  EXPECT_EQ(releases, 2);
  draw_end();
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), own_pen);  // the DC's own pen is back
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
  DeleteObject(own_pen);

  begin();
  // When the owner destroys the DC mid-pass, draw_end must not release it; dc is cleared so
  // TearDown does not destroy the DC again.
  gdi_dc_destroy(dc);  // the owner takes the DC back during the pass
  draw_end();
  EXPECT_EQ(releases, 2);
  dc = nullptr;
}

// When pen creation fails, the blue pen stays in use for the line body, yet the end point still
// takes the new front colour.
TEST_F(DrawingTest, AFailedPenLeavesThePreviousOne) {
  begin();
  draw_colour(0x0000FF);
  fault_fail_next(FaultKey::gdi_create_pen, 1);
  draw_colour(0x00FF00);
  draw_line(0, 0, 3, 0);
  EXPECT_EQ(colour(1, 0), 0x0000FFu);  // pen of the earlier colour
  EXPECT_EQ(colour(3, 0), 0x00FF00u);  // the end point takes the front colour
}

// A frame as the game composes one: blended lava, text, lines and circles on the canvas.
class DrawingFrameTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    drawing_init();
    blend_init();
    // Opens an 800 x 600 32-bit screen.
    ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
    sprite_set_key_colour(-1, rgb(255, 0, 255));
    // In the lava image, every third diagonal band of 40 x 10 cells is the key colour set just
    // above; the other cells are blue-green shades that vary with y.
    bytes_write(path("lava.bmp"), bmp_24(900, 50, [](int x, int y) {
                  return (x / 40 + y / 10) % 3 == 0 ? 0xFF00FFu
                                                    : 0x0010A0F0u + 0x000300u * (y % 16);
                }));
    // Sprite 12 is loaded as a texture, and blend 0 is made from it.
    ASSERT_NE(sprite_load(12, path("lava.bmp").c_str(), sprite_flag_texture), 0);
    ASSERT_NE(blend_create(0, 12), 0);
  }
};

// Builds a frame the way the game does: clear, blended lava, then one drawing pass on the screen
// canvas. The canvas is released before the flip.
TEST_F(DrawingFrameTest, ComposedFrameReachesTheScreen) {
  screen_clear(rgb(20, 30, 60));
  blend_begin();
  blend_show(0, -50, 560, 120);
  blend_end();
  ASSERT_NE(draw_begin(screen_canvas()), nullptr);
  draw_mode(draw_mode_transparent_text);
  draw_colour(rgb(255, 255, 0));
  int right = draw_text(20, 20, "Score: 1234  Floor: 56  Round: 3");
  draw_colour(rgb(255, 255, 255));
  // The line runs to the x that draw_text returned, so its end point marks where the text ends.
  draw_line(20, 40, right, 40);
  for (int i = 0; i < 9; ++i) draw_circle(400 + 12 * i, 300 + 3 * i, i == 0 ? 1 : 5);
  draw_mode(draw_mode_invert | draw_mode_transparent_text);
  draw_line(0, 599, 799, 400);
  draw_end();
  EXPECT_NE(screen_canvas(), nullptr);  // the pass gave the canvas back
  canvas_release();
  screen_flip();
  ASSERT_EQ(last_frame.size(), 800u * 600u);
  // The frame is also saved as a PNG in the build directory.
  png_write((std::string(ZUVO_BINARY_DIR) + "/drawing_frame.png").c_str(), last_frame.data(), 800,
            600);
  EXPECT_EQ(last_frame[300 * 800 + 400], 0x00FFFFFFu);   // the radius-1 circle
  EXPECT_EQ(last_frame[40 * 800 + right], 0x00FFFFFFu);  // the line's end point
}

// A flip while a pass is open takes the canvas's DC back; the next draw_begin must still give a
// working pass whose red pixel reaches the frame.
TEST_F(DrawingFrameTest, APassLeftOpenOverAFlipIsClosedByTheNext) {
  ASSERT_NE(draw_begin(screen_canvas()), nullptr);
  screen_flip();  // takes the canvas's DC back
  HDC dc = draw_begin(screen_canvas());
  ASSERT_NE(dc, nullptr);
  draw_colour(rgb(255, 0, 0));
  draw_circle(10, 10, 1);
  draw_end();
  EXPECT_NE(screen_canvas(), nullptr);
  canvas_release();
  screen_flip();
  EXPECT_EQ(last_frame[10 * 800 + 10], 0x00FF0000u);
}
}  // namespace
