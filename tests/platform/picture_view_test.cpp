// Where the desktop backends put the 800 x 600 picture: the largest aspect-kept fit, or
// whole-number scales only when asked, centred; and the picture pixel under a window point, which
// must be the one shown there, at any scale.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/picture_view.h"

namespace {
struct ViewCase {
  int output_width, output_height;
  PictureView expected;
  PictureFit fit = PictureFit::largest;
};

class PictureViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PictureViewTest, KeepsAspectAndSharpness) {
  const ViewCase& c = GetParam();
  const PictureView view = picture_view(c.output_width, c.output_height, 800, 600, c.fit);
  EXPECT_EQ(view.x, c.expected.x);
  EXPECT_EQ(view.y, c.expected.y);
  EXPECT_EQ(view.width, c.expected.width);
  EXPECT_EQ(view.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureViewTest,
    ::testing::Values(ViewCase{800, 600, {0, 0, 800, 600}},
                      ViewCase{1920, 1080, {240, 0, 1440, 1080}},  // 1.8 times
                      ViewCase{1024, 768, {0, 0, 1024, 768}},
                      ViewCase{1280, 1024, {0, 32, 1280, 960}},    // 1.6 times
                      ViewCase{1600, 1200, {0, 0, 1600, 1200}},    // exactly twice
                      ViewCase{2560, 1440, {320, 0, 1920, 1440}},  // 2.4 times
                      ViewCase{3840, 2160, {480, 0, 2880, 2160}},  // HiDPI 4K: 3.6 times
                      ViewCase{640, 480, {0, 0, 640, 480}},        // smaller than the picture
                      ViewCase{1080, 1920, {0, 555, 1080, 810}},   // portrait
                      ViewCase{0, 0, {0, 0, 0, 0}},
                      ViewCase{1920, 1080, {560, 240, 800, 600}, PictureFit::whole},
                      ViewCase{2560, 1440, {480, 120, 1600, 1200}, PictureFit::whole},
                      ViewCase{3840, 2160, {720, 180, 2400, 1800}, PictureFit::whole},
                      ViewCase{640, 480, {0, 0, 640, 480}, PictureFit::whole}));

struct PointCase {
  const char* name;
  WindowSize window;
  std::vector<std::pair<std::array<int, 2>, PicturePoint>> points;  // window point -> picture
};

class PicturePointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PicturePointTest, PointsGiveTheirPicturePixel) {
  const PointCase& c = GetParam();
  for (const auto& [point, expected] : c.points) {
    const PicturePoint got = picture_point(point[0], point[1], c.window, 800, 600);
    EXPECT_EQ(got.x, expected.x) << point[0] << "," << point[1];
    EXPECT_EQ(got.y, expected.y) << point[0] << "," << point[1];
  }
}

// The pointer stays under the hand: every window point inside the picture gives the
// picture pixel drawn under that point, so the game's pointer moves with the system pointer.
TEST_P(PicturePointTest, PixelGivenIsThePixelShownThere) {
  const WindowSize& w = GetParam().window;
  const PictureView view = picture_view(w.pixels_width, w.pixels_height, 800, 600);
  const double per_point = static_cast<double>(w.pixels_width) / w.points_width;
  for (int x = 0; x < w.points_width; ++x) {
    const double pixel = (x + 0.5) * per_point;
    if (pixel < view.x || pixel >= view.x + view.width) continue;
    const int shown = picture_point(x, w.points_height / 2, w, 800, 600).x;
    EXPECT_LE(view.x + static_cast<double>(shown) * view.width / 800, pixel) << x;
    EXPECT_GT(view.x + static_cast<double>(shown + 1) * view.width / 800, pixel) << x;
  }
}

// The system pointer put back under the game's pointer (a window switched) lands where the
// game's pointer was, wherever a point is no larger than a picture pixel.
TEST_P(PicturePointTest, WindowPointOfEachPixelGivesThatPixelBack) {
  const WindowSize& w = GetParam().window;
  const PictureView view = picture_view(w.pixels_width, w.pixels_height, 800, 600);
  if (view.width * w.points_width < 800 * w.pixels_width)
    GTEST_SKIP() << "points larger than pixels";
  for (int x = 0; x < 800; ++x) {
    const PicturePoint point = window_point(x, 599 - x % 600, w, 800, 600);
    const PicturePoint back = picture_point(point.x, point.y, w, 800, 600);
    ASSERT_EQ(back.x, x);
    ASSERT_EQ(back.y, 599 - x % 600);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PicturePointTest,
    ::testing::Values(
        PointCase{"Same",
                  {800, 600, 800, 600},
                  {{{0, 0}, {0, 0}}, {{400, 300}, {400, 300}}, {{799, 599}, {799, 599}}}},
        PointCase{"Twice",
                  {1600, 1200, 1600, 1200},
                  {{{1, 1}, {0, 0}},
                   {{2, 3}, {1, 1}},
                   {{801, 601}, {400, 300}},
                   {{1599, 1199}, {799, 599}}}},
        // 1.8 times, with bars left and right: points over a bar give the edge.
        PointCase{"FittedWithBars",
                  {1920, 1080, 1920, 1080},
                  {{{0, 0}, {0, 0}},
                   {{100, 500}, {0, 278}},
                   {{240, 0}, {0, 0}},
                   {{960, 540}, {400, 300}},
                   {{1679, 1079}, {799, 599}},
                   {{1919, 1079}, {799, 599}}}},
        // A high-density screen: 1920 x 1080 points of two pixels, the picture 3.6 times.
        PointCase{"HighDensity",
                  {1920, 1080, 3840, 2160},
                  {{{240, 0}, {0, 0}},
                   {{400, 100}, {89, 55}},
                   {{960, 540}, {400, 300}},
                   {{1679, 1079}, {799, 599}}}},
        PointCase{"Smaller",
                  {640, 480, 640, 480},
                  {{{0, 0}, {0, 0}}, {{320, 240}, {400, 300}}, {{639, 479}, {799, 599}}}}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return info.param.name; });

TEST(PicturePointTest, NoWindowOrPictureGivesTheCorner) {
  const PicturePoint none = picture_point(10, 10, {0, 0, 0, 0}, 800, 600);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}
}  // namespace
