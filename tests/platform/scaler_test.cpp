// The desktop backends' CPU scaler: both kernels give the same pixels and match a plain
// area-coverage reference at integer, fractional, odd and shrinking sizes, drawn into the
// middle of a larger buffer whose bars must stay as they were; and, on the picture as it lands
// on screens from 640 x 480 to 3840 x 2160, whole-number scales exact, every picture column
// and row equally wide, and every stroke of the menu's captions still there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pixel_canvas.h"
#include "platform/gdi.h"
#include "platform/picture_view.h"
#include "platform/scaler.h"

namespace {
struct ScaleCase {
  int source_width, source_height, target_width, target_height;
};

constexpr std::uint32_t bar = 0xDEADBEEFu;
constexpr int margin = 3;  // bar pixels around the target rectangle on every side

// How much of target index t (of `target` over `source`) source index s covers, 0 to 1.
double coverage(int t, int s, int source, int target) {
  const double from = std::max(static_cast<double>(t) * source, static_cast<double>(s) * target);
  const double to =
      std::min(static_cast<double>(t + 1) * source, static_cast<double>(s + 1) * target);
  return std::max(0.0, to - from) / source;
}

// One channel of the target pixel (x, y): the source channel weighted by covered area.
double reference_channel(const ScaleCase& c, const std::vector<std::uint32_t>& source, int x, int y,
                         int shift) {
  double sum = 0;
  const int top = static_cast<int>(static_cast<long long>(y) * c.source_height / c.target_height);
  const int left = static_cast<int>(static_cast<long long>(x) * c.source_width / c.target_width);
  for (int v = top; v < c.source_height; ++v) {
    const double rows = coverage(y, v, c.source_height, c.target_height);
    if (rows == 0) break;
    for (int u = left; u < c.source_width; ++u) {
      const double both = rows * coverage(x, u, c.source_width, c.target_width);
      if (both == 0) break;
      sum += both * ((source[static_cast<std::size_t>(v * c.source_width + u)] >> shift) & 0xFF);
    }
  }
  return sum;
}

// The picture scaled into the middle of a barred buffer; the buffer's rows are padded as a
// surface's are.
struct Drawn {
  int pitch_pixels, height;
  std::vector<std::uint32_t> buffer;
  std::uint32_t at(int x, int y) const {
    return buffer[static_cast<std::size_t>((y + margin) * pitch_pixels + x + margin)];
  }
};

Drawn draw(const ScaleCase& c, const std::vector<std::uint32_t>& source, ScalerKernel kernel) {
  Drawn drawn{c.target_width + 2 * margin + 5, c.target_height + 2 * margin, {}};
  drawn.buffer.assign(static_cast<std::size_t>(drawn.pitch_pixels) * drawn.height, bar);
  ScalerPlan plan =
      scaler_plan(c.source_width, c.source_height, c.target_width, c.target_height, kernel);
  scaler_draw(plan, source.data(), drawn.buffer.data() + margin * drawn.pitch_pixels + margin,
              static_cast<std::ptrdiff_t>(drawn.pitch_pixels) * 4);
  return drawn;
}

class ScalerTest : public ::testing::TestWithParam<ScaleCase> {};

// The 64ths of a weight are off by at most half of one per picture pixel covered.
TEST_P(ScalerTest, KernelsAgreeAndFollowTheCoveredArea) {
  const ScaleCase c = GetParam();
  std::mt19937 random(7);
  std::vector<std::uint32_t> source(static_cast<std::size_t>(c.source_width) * c.source_height);
  for (std::uint32_t& pixel : source) pixel = static_cast<std::uint32_t>(random());
  const Drawn best = draw(c, source, ScalerKernel::best);
  const Drawn portable = draw(c, source, ScalerKernel::portable);
  EXPECT_EQ(best.buffer, portable.buffer);

  const bool small = c.target_width * c.target_height <= 64 * 64;
  int wrong = 0;
  for (int y = -margin; y < c.target_height + margin; ++y)
    for (int x = -margin; x < c.target_width + margin; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < c.target_width && y < c.target_height;
      if (!inside) {
        if (portable.at(x, y) != bar && ++wrong <= 5) ADD_FAILURE() << "bar at " << x << "," << y;
        continue;
      }
      if (!small && (x * 7 + y * 13) % 97 != 0) continue;  // a sample of the big ones
      for (int shift = 0; shift < 32; shift += 8) {
        const double expected = reference_channel(c, source, x, y, shift);
        const int got = static_cast<int>((portable.at(x, y) >> shift) & 0xFF);
        if (std::abs(got - expected) > 8.5 && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << shift / 8 << ": " << got
                        << " for " << expected;
      }
    }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalerTest,
                         ::testing::Values(ScaleCase{800, 600, 800, 600},    // 1:1
                                           ScaleCase{800, 600, 1600, 1200},  // twice
                                           ScaleCase{800, 600, 1440, 1080},  // 1.8 times
                                           ScaleCase{800, 600, 1366, 1024},  // uneven both ways
                                           ScaleCase{7, 5, 23, 17},  // odd, narrower than a vector
                                           ScaleCase{13, 3, 61, 4},  // odd, a few vector groups
                                           ScaleCase{800, 600, 640, 480},  // smaller
                                           ScaleCase{23, 17, 7, 5},        // a third
                                           ScaleCase{800, 600, 160, 120},  // a fifth
                                           ScaleCase{800, 600, 1, 1}));

TEST(ScalerPlanTest, EmptySizesGiveAnEmptyPlanThatDrawsNothing) {
  ScalerPlan plan = scaler_plan(800, 600, 0, 600);
  EXPECT_EQ(plan.target_width, 0);
  EXPECT_EQ(plan.target_height, 0);
  std::uint32_t pixel = bar;
  scaler_draw(plan, &pixel, &pixel, 4);
  EXPECT_EQ(pixel, bar);
}

// The picture as the backends place it on whole screens.
constexpr int picture_width = 800, picture_height = 600;

struct ScreenCase {
  int width, height;
  PictureFit fit;
  int scale_tenths;  // the scale the picture gets
};

class ScreenScaleTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  ScaleCase scale_case() const {
    const ScreenCase& s = GetParam();
    const PictureView view = picture_view(s.width, s.height, picture_width, picture_height, s.fit);
    return {picture_width, picture_height, view.width, view.height};
  }
};

TEST_P(ScreenScaleTest, TakesTheLargestFitAndWholeScalesAreExact) {
  const ScaleCase c = scale_case();
  EXPECT_EQ(c.target_width * 10, picture_width * GetParam().scale_tenths);
  EXPECT_EQ(c.target_height * 10, picture_height * GetParam().scale_tenths);
  if (GetParam().scale_tenths % 10 != 0) return;
  const int scale = GetParam().scale_tenths / 10;
  std::mt19937 random(3);
  std::vector<std::uint32_t> source(static_cast<std::size_t>(picture_width) * picture_height);
  for (std::uint32_t& pixel : source) pixel = static_cast<std::uint32_t>(random());
  const Drawn drawn = draw(c, source, ScalerKernel::best);
  for (int y = 0; y < c.target_height; ++y)
    for (int x = 0; x < c.target_width; ++x)
      ASSERT_EQ(drawn.at(x, y),
                source[static_cast<std::size_t>(y / scale * picture_width + x / scale)])
          << x << "," << y;
}

// White picture columns (or rows) between black ones: the light a column leaves in the
// screen pixels it covers is its width on the screen, the same for every column. (Below 1x
// a screen pixel holds two of them: no columns to see, only their light, which the captions
// check.)
TEST_P(ScreenScaleTest, EveryColumnAndRowIsEquallyWide) {
  const ScaleCase c = scale_case();
  if (c.target_width < picture_width) GTEST_SKIP() << "smaller than the picture";
  for (const bool across : {true, false}) {
    for (const int odd : {0, 1}) {
      std::vector<std::uint32_t> source(static_cast<std::size_t>(picture_width) * picture_height);
      for (int v = 0; v < picture_height; ++v)
        for (int u = 0; u < picture_width; ++u)
          source[static_cast<std::size_t>(v * picture_width + u)] =
              (across ? u : v) % 2 == odd ? 0xFFFFFF : 0;
      const Drawn drawn = draw(c, source, ScalerKernel::best);
      const int count = across ? picture_width : picture_height;
      const int target = across ? c.target_width : c.target_height;
      double narrowest = 1e9, widest = 0;
      for (int s = odd; s < count; s += 2) {
        double width = 0;
        for (int t = s * target / count; t <= std::min(target - 1, (s + 1) * target / count); ++t)
          width += (drawn.at(across ? t : 0, across ? c.target_height / 2 : t) & 0xFF) / 255.0;
        narrowest = std::min(narrowest, width);
        widest = std::max(widest, width);
      }
      EXPECT_LE(widest - narrowest, 0.05) << (across ? "columns" : "rows");
      EXPECT_NEAR(widest, static_cast<double>(target) / count, 0.05);
    }
  }
}

// Every pixel of the menu's captions, drawn as the game draws them, keeps at least a sixth
// of its light in some screen pixel it lies under: no stroke drops out.
TEST_P(ScreenScaleTest, TheMenuCaptionsKeepEveryStroke) {
  const ScaleCase c = scale_case();
  PixelCanvas canvas{picture_width, picture_height, 0};
  HDC dc = gdi_dc_create(canvas.buffer);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const struct {
    int x, y;
    const char* text;
  } captions[] = {{70, 222, "Start Game"},
                  {530, 522, "Good Bye!"},
                  {375, 422, "Credits"},
                  {225, 322, "Records"},
                  {80, 522, "Back"}};
  for (const auto& caption : captions)
    TextOutA(dc, caption.x, caption.y, caption.text, static_cast<int>(std::strlen(caption.text)));
  gdi_dc_destroy(dc);
  std::vector<std::uint32_t> source(static_cast<std::size_t>(picture_width) * picture_height);
  for (int y = 0; y < picture_height; ++y)
    for (int x = 0; x < picture_width; ++x)
      source[static_cast<std::size_t>(y * picture_width + x)] = canvas.at(x, y) & 0xFFFFFF;

  const Drawn drawn = draw(c, source, ScalerKernel::best);
  int ink = 0, lost = 0;
  for (int v = 0; v < picture_height; ++v)
    for (int u = 0; u < picture_width; ++u) {
      const std::uint32_t light = source[static_cast<std::size_t>(v * picture_width + u)] & 0xFF;
      if (light < 128) continue;
      ++ink;
      int brightest = 0;
      for (int y = v * c.target_height / picture_height;
           y <= std::min(c.target_height - 1, (v + 1) * c.target_height / picture_height); ++y)
        for (int x = u * c.target_width / picture_width;
             x <= std::min(c.target_width - 1, (u + 1) * c.target_width / picture_width); ++x)
          brightest = std::max(brightest, static_cast<int>(drawn.at(x, y) & 0xFF));
      if (brightest * 6 < static_cast<int>(light) && ++lost <= 5)
        ADD_FAILURE() << "caption pixel " << u << "," << v << " lost";
    }
  EXPECT_GT(ink, 500);
  EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleTest,
                         ::testing::Values(ScreenCase{640, 480, PictureFit::largest, 8},
                                           ScreenCase{1280, 1024, PictureFit::largest, 16},
                                           ScreenCase{1920, 1080, PictureFit::largest, 18},
                                           ScreenCase{2560, 1440, PictureFit::largest, 24},
                                           ScreenCase{3840, 2160, PictureFit::largest, 36},
                                           ScreenCase{2560, 1440, PictureFit::whole, 20},
                                           ScreenCase{3840, 2160, PictureFit::whole, 30}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height) +
                                  (info.param.fit == PictureFit::whole ? "Whole" : "");
                         });
}  // namespace
