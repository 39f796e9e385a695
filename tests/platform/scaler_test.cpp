// The desktop backends' CPU scaler against a plain nearest-neighbour loop, pixel for pixel:
// integer, fractional, odd and shrinking sizes, both row kernels, drawn into the middle of a
// larger buffer whose bars must stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/desktop/scaler.h"

namespace {
struct ScaleCase {
  int source_width, source_height, target_width, target_height;
};

constexpr std::uint32_t bar = 0xDEADBEEFu;
constexpr int margin = 3;  // bar pixels around the target rectangle on every side

// The source pixel under each target pixel's centre.
std::uint32_t reference_pixel(const ScaleCase& c, const std::vector<std::uint32_t>& source, int x,
                              int y) {
  const double u = (x + 0.5) * c.source_width / c.target_width;
  const double v = (y + 0.5) * c.source_height / c.target_height;
  return source[static_cast<std::size_t>(static_cast<int>(v) * c.source_width +
                                         static_cast<int>(u))];
}

class ScalerTest : public ::testing::TestWithParam<std::tuple<ScaleCase, ScalerKernel>> {};

TEST_P(ScalerTest, MatchesPlainNearestNeighbour) {
  const auto [c, kernel] = GetParam();
  std::mt19937 random(7);
  std::vector<std::uint32_t> source(static_cast<std::size_t>(c.source_width) * c.source_height);
  for (std::uint32_t& pixel : source) pixel = static_cast<std::uint32_t>(random());
  const int pitch_pixels = c.target_width + 2 * margin + 5;  // rows padded as surfaces are
  const int buffer_height = c.target_height + 2 * margin;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(pitch_pixels) * buffer_height, bar);

  const ScalerPlan plan =
      scaler_plan(c.source_width, c.source_height, c.target_width, c.target_height, kernel);
  scaler_draw(plan, source.data(), buffer.data() + margin * pitch_pixels + margin,
              static_cast<std::ptrdiff_t>(pitch_pixels) * 4);

  int wrong = 0;
  for (int y = 0; y < buffer_height; ++y)
    for (int x = 0; x < pitch_pixels; ++x) {
      const int tx = x - margin, ty = y - margin;
      const bool inside = tx >= 0 && ty >= 0 && tx < c.target_width && ty < c.target_height;
      const std::uint32_t expected = inside ? reference_pixel(c, source, tx, ty) : bar;
      if (buffer[static_cast<std::size_t>(y * pitch_pixels + x)] != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the buffer";
    }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalerTest,
    ::testing::Combine(::testing::Values(ScaleCase{800, 600, 800, 600},    // 1:1
                                         ScaleCase{800, 600, 1600, 1200},  // twice
                                         ScaleCase{800, 600, 2400, 1800},  // three times (4K)
                                         ScaleCase{800, 600, 1440,
                                                   1080},  // 1.8: 1920 x 1080 letterboxed
                                         ScaleCase{800, 600, 1024, 768},   // 1.28
                                         ScaleCase{800, 600, 1366, 1024},  // uneven both ways
                                         ScaleCase{7, 5, 23, 17},  // odd, narrower than a vector
                                         ScaleCase{13, 3, 61, 4},  // odd, a few vector groups
                                         ScaleCase{800, 600, 640, 480},  // smaller than the picture
                                         ScaleCase{800, 600, 1, 1}),
                       ::testing::Values(ScalerKernel::best, ScalerKernel::portable)));

TEST(ScalerPlanTest, EmptySizesGiveAnEmptyPlanThatDrawsNothing) {
  const ScalerPlan plan = scaler_plan(800, 600, 0, 600);
  EXPECT_EQ(plan.target_width, 0);
  EXPECT_EQ(plan.target_height, 0);
  std::uint32_t pixel = bar;
  scaler_draw(plan, &pixel, &pixel, 4);
  EXPECT_EQ(pixel, bar);
}
}  // namespace
