/*
 * Checks RandomInRange, which maps a draw r in [0, 1) to an integer from a to b by rounding a + r
 * × (b − a) to the nearest whole number. It takes either a given draw function or its own source.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

// Worked cases: with a = 1 and b = 4, r = 0.16 gives 1.48, which rounds to 1, while 0.17 gives
// 1.51, which rounds to 2, and 0.5 gives 2.5, which rounds to 3. When a > b the range runs
// downward: with a = 10 and b = 0, r = 0.26 gives 10 − 2.6 = 7.4, which rounds to 7.
TEST(RandomInRange, RoundsToTheNearestWholeNumber) {
  struct Case {
    int a, b;
    double r;
    int expected;
  } cases[] = {{1, 4, 0.0, 1}, {1, 4, 0.16, 1}, {1, 4, 0.17, 2}, {1, 4, 0.5, 3}, {1, 4, 0.84, 4},
               {1, 4, 0.999, 4}, {5, 5, 0.7, 5}, {-3, 3, 0.5, 0}, {10, 0, 0.26, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(RandomInRange(c.a, c.b, [&] { return c.r; }), c.expected) << c.a << ".." << c.b << " r=" << c.r;
  }
}

// The ends of the range come half as often as the inner values.
TEST(RandomInRange, InnerValuesComeTwiceAsOftenAsTheEnds) {
  std::map<int, int> counts;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) {
    // Each draw takes the midpoint of one of kDraws equal slices, so every part of [0, 1) is
    // weighted the same.
    const double r = (i + 0.5) / kDraws;  // an even spread of r over [0, 1)
    ++counts[RandomInRange(1, 4, [r] { return r; })];
  }
  ASSERT_EQ(counts.size(), 4u);
  // Only r < 1/6 rounds to 1 and only r ≥ 5/6 rounds to 4, so each end gets 5000 of the 30000
  // draws and each inner value gets 10000.
  EXPECT_NEAR(counts[1], kDraws / 6, 2);
  EXPECT_NEAR(counts[2], kDraws / 3, 2);
  EXPECT_NEAR(counts[3], kDraws / 3, 2);
  EXPECT_NEAR(counts[4], kDraws / 6, 2);

  // With the default source, every result must still fall within the range.
  for (int i = 0; i < 1000; ++i) {
    const int v = RandomInRange(1, 4);
    ASSERT_TRUE(v >= 1 && v <= 4) << v;
  }
}

}  // namespace
}  // namespace qv
