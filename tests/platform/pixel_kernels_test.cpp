// The pixel kernels of every instruction set this processor has, against a plain reference,
// on every width around the vector widths, on two rows of different pitches, and on
// unaligned rows.
#include "platform/pixel_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t key = 0x00FF00FF, mask = 0x00FFFFFF;

class PixelKernels : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!pixel_kernels_use(GetParam())) GTEST_SKIP() << "processor lacks " << GetParam();
  }
  void TearDown() override { pixel_kernels_use(nullptr); }

  // Pixels of which about a third are the key in the colour bits, with noise in the top byte.
  std::vector<std::uint32_t> pixels(int count) {
    std::vector<std::uint32_t> out(count);
    for (std::uint32_t& p : out)
      p = (random() % 3 == 0 ? key : random() & mask) | (random() & 0xFF000000u);
    return out;
  }
  std::mt19937 random{42};
};

// Two rows of `width` pixels with one spare pixel after each row and before the first.
struct TwoRows {
  explicit TwoRows(int width, std::uint32_t fill)
      : pixels(2 * (width + 1) + 1, fill), pitch(4 * (width + 1)) {}
  std::uint8_t* first() { return reinterpret_cast<std::uint8_t*>(pixels.data() + 1); }
  std::uint32_t& at(int x, int y) { return pixels[1 + y * (pitch / 4) + x]; }
  std::vector<std::uint32_t> pixels;
  int pitch;
};

TEST_P(PixelKernels, KeyedCopyLeavesKeyedPixelsAndNothingOutsideTheRectangle) {
  for (int width = 0; width <= 70; ++width) {
    const std::vector<std::uint32_t> source = pixels(2 * width);  // exact size: over-reads fault
    TwoRows dest(width, 0x11111111), expected(width, 0x11111111);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x)
        if ((source[y * width + x] & mask) != key) expected.at(x, y) = source[y * width + x];
    pixel_rect_copy_keyed(dest.first(), dest.pitch,
                          reinterpret_cast<const std::uint8_t*>(source.data()), 4 * width, width, 2,
                          key, mask);
    EXPECT_EQ(dest.pixels, expected.pixels) << width;
  }
}

TEST_P(PixelKernels, FillWritesExactlyTheRectangle) {
  for (int width = 0; width <= 70; ++width) {
    TwoRows dest(width, 1), expected(width, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x) expected.at(x, y) = 0xABCDEF01u;
    pixel_rect_fill(dest.first(), dest.pitch, width, 2, 0xABCDEF01u);
    EXPECT_EQ(dest.pixels, expected.pixels) << width;
  }
}

TEST_P(PixelKernels, ExpandAddsAZeroFourthByteOnUnalignedRows) {
  for (int count = 0; count <= 70; ++count) {
    std::vector<std::uint8_t> source(3 * count);
    for (std::uint8_t& b : source) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> dest(4 * count + 3, 0xEE), expected = dest;
    for (int i = 0; i < count; ++i) {
      std::memcpy(&expected[1 + 4 * i], &source[3 * i], 3);
      expected[1 + 4 * i + 3] = 0;
    }
    pixel_row_expand_bgr(dest.data() + 1, source.data(), count);
    EXPECT_EQ(dest, expected) << count;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PixelKernels,
                         ::testing::Values("portable", "sse2", "ssse3", "avx2", "avx512"));

}  // namespace
