// The random generator's reference sequence and range, and colour packing.
#include <gtest/gtest.h>

#include <vector>

#include "core/colour.h"
#include "core/random.h"
#include "runtime_fixture.h"

namespace {

using RandomTest = RuntimeTest;

// Seed 0 must set the positions to 3 and 13 and give these first words; any change to seeding or
// stepping shows up here.
TEST_F(RandomTest, SeedZeroGivesTheReferenceWords) {
  random_seed(0);
  EXPECT_EQ(random_state().pos, 3);
  EXPECT_EQ(random_state().lag_pos, 13);
  EXPECT_EQ(random_step(), 0x8B910D61u);
  EXPECT_EQ(random_step(), 0xC8AFE081u);
  EXPECT_EQ(random_step(), 0xA90E502Fu);
}

// random_upto(700) scales the same words into 0..700, giving these fixed values.
TEST_F(RandomTest, SeedZeroGivesTheReferenceValuesUpTo700) {
  random_seed(0);
  std::vector<int> values;
  for (int i = 0; i < 5; ++i) values.push_back(random_upto(700));
  EXPECT_EQ(values, (std::vector<int>{382, 549, 462, 265, 165}));
}

// Reseeding resets all state, so a hundred earlier draws do not change what follows.
TEST_F(RandomTest, SameSeedRepeatsWhateverCameBefore) {
  random_seed(12345);
  const std::uint32_t first = random_step();
  for (int i = 0; i < 100; ++i) random_upto(9);
  random_seed(12345);
  EXPECT_EQ(random_step(), first);
}

// Both ends of the range are inclusive: in 20000 draws with seed 7, both 700 and 0 appear, and
// random_upto(0) always gives 0.
TEST_F(RandomTest, UptoStaysInItsRangeAndMinusOneGivesTheRawWord) {
  random_seed(7);
  bool saw_top = false, saw_zero = false;
  for (int i = 0; i < 20000; ++i) {
    const int value = random_upto(700);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 700);
    saw_top |= value == 700;
    saw_zero |= value == 0;
    ASSERT_EQ(random_upto(0), 0);
  }
  EXPECT_TRUE(saw_top && saw_zero);
  random_seed(0);
  // An argument of -1 skips scaling and returns the raw first word of seed 0.
  EXPECT_EQ(static_cast<std::uint32_t>(random_upto(-1)), 0x8B910D61u);  // negative as signed
}

// A fresh runtime starts unseeded; the first draw seeds the generator itself.
TEST_F(RandomTest, UnseededGeneratorSeedsItselfOnFirstUse) {
  EXPECT_EQ(random_state().seeded, 0);
  random_upto(10);
  EXPECT_EQ(random_state().seeded, 1);
}

// Red takes the low byte, green the next and blue the third: 255 + 255 * 65536 = 16711935, and 195
// + 230 * 256 + 255 * 65536 = 16770755. Red 256 is not masked, so it carries into green as 1 *
// 256.
TEST(Colour, RgbPacksRedLowAndSpillsWithoutMasking) {
  EXPECT_EQ(rgb(255, 0, 255), 16711935);
  EXPECT_EQ(rgb(195, 230, 255), 16770755);
  EXPECT_EQ(rgb(256, 0, 0), rgb(0, 1, 0));
}

}  // namespace
