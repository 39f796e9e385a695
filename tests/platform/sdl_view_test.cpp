// Where the SDL2 backend puts the 800 x 600 picture: integer scales from 2 up, otherwise
// the largest aspect-kept fit, centred.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_view.h"

namespace {
struct ViewCase {
  int output_width, output_height;
  PictureView expected;
};

class PictureViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PictureViewTest, KeepsAspectAndSharpness) {
  const ViewCase& c = GetParam();
  const PictureView view = picture_view(c.output_width, c.output_height, 800, 600);
  EXPECT_EQ(view.x, c.expected.x);
  EXPECT_EQ(view.y, c.expected.y);
  EXPECT_EQ(view.width, c.expected.width);
  EXPECT_EQ(view.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureViewTest,
    ::testing::Values(ViewCase{800, 600, {0, 0, 800, 600}},
                      ViewCase{1920, 1080, {240, 0, 1440, 1080}},    // fits 1.8 times: fitted
                      ViewCase{1024, 768, {0, 0, 1024, 768}},
                      ViewCase{1600, 1200, {0, 0, 1600, 1200}},      // exactly twice
                      ViewCase{2560, 1440, {480, 120, 1600, 1200}},  // twice, with bars
                      ViewCase{3840, 2160, {720, 180, 2400, 1800}},  // HiDPI 4K: three times
                      ViewCase{640, 480, {0, 0, 640, 480}},          // smaller than the picture
                      ViewCase{1080, 1920, {0, 555, 1080, 810}},     // portrait
                      ViewCase{0, 0, {0, 0, 0, 0}}));
}  // namespace
