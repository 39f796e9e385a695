// GDI on pixel buffers: line end points, raster operations, shapes, colour formats, text
// extents against the drawn cells, stale handles and creation failures.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pixel_canvas.h"
#include "platform/fault.h"

namespace {
using Points = std::set<std::pair<int, int>>;
constexpr std::uint32_t background = 0x00204060;

class GdiTest : public ::testing::Test {
 protected:
  // fault_reset clears failures that an earlier test queued with fault_fail_next, so only this
  // test's own injected failures apply.
  void SetUp() override { fault_reset(); }
  // The stale-handle test destroys dc itself and sets it to nullptr, so this does not destroy that
  // DC a second time.
  void TearDown() override { gdi_dc_destroy(dc); }

  // SelectObject hands back the pen being replaced, and DeleteObject frees it, so repeated calls
  // keep only the newest pen alive; brush does the same for brushes.
  void pen(COLORREF colour) { DeleteObject(SelectObject(dc, CreatePen(PS_SOLID, 0, colour))); }
  void brush(COLORREF colour) { DeleteObject(SelectObject(dc, CreateSolidBrush(colour))); }

  PixelCanvas canvas{40, 30, background};
  // canvas is declared before dc, so its buffer already exists when the DC is made over it.
  HDC dc = gdi_dc_create(canvas.buffer);
};

struct LineCase {
  int x0, y0, x1, y1;
  Points painted;
};

TEST_F(GdiTest, LinesLeaveOutTheirEndPoint) {
  // The end point is never painted. From (0,0) to (4,2) the steps give (0,0), (1,0), (2,1), (3,1).
  // A zero-length line paints nothing. The clipped line from x -3 keeps only x 0 and 1, because x
  // 2 is its end point.
  const LineCase cases[] = {
      {5, 5, 10, 5, {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
      {10, 5, 5, 5, {{10, 5}, {9, 5}, {8, 5}, {7, 5}, {6, 5}}},
      {3, 2, 3, 6, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {4, 4, 4, 4, {}},
      {-3, 1, 2, 1, {{0, 1}, {1, 1}}},  // clipped
  };
  for (const LineCase& c : cases) {
    // Each case gets a fresh canvas, so changed() holds this line's pixels alone.
    PixelCanvas fresh{40, 30, background};
    HDC line_dc = gdi_dc_create(fresh.buffer);
    DeleteObject(SelectObject(line_dc, CreatePen(PS_SOLID, 0, 0x0000FF)));
    MoveToEx(line_dc, c.x0, c.y0, nullptr);
    LineTo(line_dc, c.x1, c.y1);
    EXPECT_EQ(fresh.changed(), c.painted) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    for (auto [x, y] : c.painted) EXPECT_EQ(fresh.colour(x, y), 0x0000FFu);
    // The old position comes back through MoveToEx, which shows that LineTo moved the pen to the
    // unpainted end point.
    POINT position{};
    MoveToEx(line_dc, 0, 0, &position);
    EXPECT_EQ(position.x, c.x1);
    EXPECT_EQ(position.y, c.y1);
    gdi_dc_destroy(line_dc);
  }
}

// The pen's 0x0000FF reads back as 0xFF0000 through at(), which returns the pixel as stored; each
// mode combines that stored value with the background, so XOR gives background ^ 0xFF0000.
TEST_F(GdiTest, Rop2ModesCombinePenAndPixel) {
  pen(0x0000FF);
  struct {
    int rop2;
    std::uint32_t expected;
  } cases[] = {{R2_COPYPEN, 0xFF0000},
               {R2_NOT, background ^ 0xFFFFFF},
               {R2_XORPEN, background ^ 0xFF0000},
               {R2_BLACK, 0},
               {R2_WHITE, 0xFFFFFF},
               {R2_NOP, background}};
  // Each mode draws on its own row, so no mode reads a pixel that an earlier mode changed.
  int y = 0;
  for (const auto& c : cases) {
    SetROP2(dc, c.rop2);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, 2, y);
    EXPECT_EQ(canvas.at(0, y), c.expected) << "ROP2 " << c.rop2;
    ++y;
  }
}

TEST_F(GdiTest, RectangleOfOnePixelTakesThePenColour) {
  pen(0x00FF00);
  brush(0x0000FF);
  // A one-pixel box is all outline, so the pen colour wins over the brush.
  Rectangle(dc, 7, 8, 8, 9);
  EXPECT_EQ(canvas.changed(), (Points{{7, 8}}));
  EXPECT_EQ(canvas.colour(7, 8), 0x00FF00u);
}

TEST_F(GdiTest, EllipseCoversItsBoxLessTheRightAndBottomEdges) {
  pen(0x00FF00);
  brush(0x0000FF);
  // The right and bottom edges are exclusive, so the box spans x 15..24 and y 10..19. Mirroring
  // uses 39 - x and 29 - y, which map 15 to 24 and 10 to 19.
  Ellipse(dc, 15, 10, 25, 20);  // radius 5 around (20, 15)
  Points painted = canvas.changed();
  ASSERT_FALSE(painted.empty());
  int left = 99, right = -1, top = 99, bottom = -1;
  for (auto [x, y] : painted)
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
    bottom = std::max(bottom, y);
  EXPECT_EQ(left, 15);
  EXPECT_EQ(right, 24);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 19);
  EXPECT_EQ(canvas.colour(20, 15), 0x0000FFu);  // brush inside
  EXPECT_EQ(canvas.colour(15, 15), 0x00FF00u);  // pen on the outline
  EXPECT_EQ(canvas.at(15, 10), background);     // the box's corner lies outside
  for (auto [x, y] : painted)
    EXPECT_TRUE(painted.count({39 - x, y}) && painted.count({x, 29 - y}));  // symmetric

  // With NULL_BRUSH the inside is left alone, and only the pen's outline is drawn.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 0, 0, 10, 10);
  EXPECT_EQ(canvas.at(5, 5), background);
  EXPECT_EQ(canvas.colour(0, 5), 0x00FF00u);
}

TEST_F(GdiTest, ColoursBecomePixelsOfTheTargetFormat) {
  struct {
    PixelFormat format;
    COLORREF colour;
    std::uint32_t pixel;
  } cases[] = {
      {format_bgrx32, RGB(255, 128, 0), 0x00FF8000}, {format_rgbx32, RGB(255, 128, 0), 0x000080FF},
      {format_bgr24, RGB(255, 128, 1), 0xFF8001},    {format_565, RGB(255, 128, 8), 0xFC01},
      {format_555, RGB(255, 128, 8), 0x7E01},        {format_palette8, 7, 7},
  };
  // For 565, RGB(255,128,8) becomes red 31, green 32 and blue 1. That packs to 31<<11 | 32<<5 | 1,
  // which is 0xFC01. In palette8 the colour value is written as the index itself.
  for (const auto& c : cases) {
    PixelCanvas target{4, 4, 0, c.format};
    HDC target_dc = gdi_dc_create(target.buffer);
    SetPixelV(target_dc, 1, 2, c.colour);
    EXPECT_EQ(target.at(1, 2), c.pixel) << "bits " << c.format.bits;
    EXPECT_EQ(target.changed(), (Points{{1, 2}}));
    gdi_dc_destroy(target_dc);
  }
}

TEST_F(GdiTest, FillRectIsClippedToTheTarget) {
  // Clipped to the 40x30 canvas, the rectangle covers x 0..2 and y 28..29, six pixels in all.
  RECT rect{-5, 28, 3, 40};
  EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(canvas.changed(), (Points{{0, 28}, {1, 28}, {2, 28}, {0, 29}, {1, 29}, {2, 29}}));
}

TEST_F(GdiTest, OpaqueTextFillsExactlyItsMeasuredCells) {
  const char* text = "Floor: 42 gj";
  int length = static_cast<int>(std::strlen(text));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, text, length, &size));
  EXPECT_EQ(size.cy, 16);
  EXPECT_GT(size.cx, 40);
  // The canvas is 8 pixels wider than the text, so an overrun past size.cx would show up as
  // changed pixels and not be clipped away.
  PixelCanvas wide{size.cx + 8, 24, background};
  HDC text_dc = gdi_dc_create(wide.buffer);
  // With an opaque background every pixel of the measured cell changes, so the painted area must
  // equal size exactly.
  SetBkColor(text_dc, RGB(255, 255, 255));
  TextOutA(text_dc, 3, 4, text, length);
  Points expected;
  for (int y = 4; y < 4 + size.cy; ++y)
    for (int x = 3; x < 3 + size.cx; ++x) expected.insert({x, y});
  EXPECT_EQ(wide.changed(), expected);
  gdi_dc_destroy(text_dc);
}

TEST_F(GdiTest, TransparentTextStaysInItsCellsAndMovesTheCurrentPosition) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // TA_UPDATECP draws at the current position (2,3) and then advances x by the text's width, while
  // y stays at 3.
  SetTextAlign(dc, TA_UPDATECP);
  MoveToEx(dc, 2, 3, nullptr);
  SIZE size{};
  GetTextExtentPoint32A(dc, "Wg", 2, &size);
  TextOutA(dc, 30, 30, "Wg", 2);  // coordinates ignored with TA_UPDATECP
  Points drawn = canvas.changed();
  ASSERT_FALSE(drawn.empty());
  for (auto [x, y] : drawn) {
    EXPECT_GE(x, 2);
    EXPECT_LT(x, 2 + size.cx);
    EXPECT_GE(y, 3);
    EXPECT_LT(y, 3 + size.cy);
  }
  POINT after{};
  MoveToEx(dc, 0, 0, &after);
  EXPECT_EQ(after.x, 2 + size.cx);
  EXPECT_EQ(after.y, 3);
}

// Widths measured once from the font as baked, each a sum of its characters' advances: a
// wrong advance or a wrong character shows as a different number.
TEST_F(GdiTest, TextWidthsAreTheFontsAdvances) {
  // These widths are fixed numbers, so any change to the baked font's advances fails here.
  const struct {
    const char* text;
    int width;
  } texts[] = {
      {"Start Game", 76}, {"NEW HIGH SCORE!!!", 132}, {"Floor: 42 gj", 75}, {"\x80\x85\x99", 32}};
  for (const auto& [text, width] : texts) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
    EXPECT_EQ(size.cx, width) << text;
  }
}

TEST_F(GdiTest, HighBytesAreWindows1252Text) {
  SIZE euro{}, space{};
  GetTextExtentPoint32A(dc, "\x80", 1, &euro);
  GetTextExtentPoint32A(dc, " ", 1, &space);
  EXPECT_GT(euro.cx, space.cx);
}

TEST_F(GdiTest, StaleHandlesFailWithoutTouchingPixels) {
  HPEN red = CreatePen(PS_SOLID, 0, 0x0000FF);
  SelectObject(dc, red);
  // Deleting a selected pen succeeds, but the DC keeps drawing with it. Afterwards the handle is
  // stale: selecting it returns nullptr and a second delete fails. Stock objects survive
  // DeleteObject and can still be selected.
  EXPECT_TRUE(DeleteObject(red));  // the DC keeps drawing with what it took
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 1, 0);
  EXPECT_EQ(canvas.colour(0, 0), 0x0000FFu);
  EXPECT_EQ(SelectObject(dc, red), nullptr);
  EXPECT_FALSE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);

  // Every call on the destroyed DC fails, and the canvas keeps only the pixel drawn at (0,0)
  // before it was destroyed.
  HDC gone = dc;
  gdi_dc_destroy(gone);
  dc = nullptr;
  EXPECT_FALSE(gdi_dc_live(gone));
  EXPECT_FALSE(LineTo(gone, 5, 5));
  EXPECT_FALSE(TextOutA(gone, 0, 0, "x", 1));
  EXPECT_EQ(SelectObject(gone, GetStockObject(WHITE_PEN)), nullptr);
  EXPECT_EQ(canvas.changed(), (Points{{0, 0}}));
  HDC next = gdi_dc_create(canvas.buffer);
  // The new DC gets a fresh handle, so the stale one cannot reach it.
  EXPECT_NE(next, gone);  // handles are not reused
  gdi_dc_destroy(next);
}

TEST_F(GdiTest, PenAndBrushCreationCanFail) {
  // Each key fails its next call only, so the second CreateSolidBrush succeeds.
  fault_fail_next(FaultKey::gdi_create_pen, 1);
  fault_fail_next(FaultKey::gdi_create_solid_brush, 1);
  EXPECT_EQ(CreatePen(PS_SOLID, 0, 0), nullptr);
  EXPECT_EQ(CreateSolidBrush(0), nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_NE(brush, nullptr);
  DeleteObject(brush);
}
}  // namespace
