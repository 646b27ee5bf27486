/*
 * Checks the constant 1871 to 1998 arrays directly, indexing them with the free functions
 * YearToIndex and IndexToYear rather than through a history object. Row 0 is 1871, and the values
 * are compared exactly.
 */
#include "engine/market_series.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(MarketSeries, YearsMapToIndexes) {
  EXPECT_EQ(YearToIndex(1871), 0);
  EXPECT_EQ(YearToIndex(1997), 126);
  EXPECT_EQ(YearToIndex(1998), 127);
  EXPECT_EQ(IndexToYear(kDataYearCount - 1), 1998);
  // Index 126 of 128 rows: the final row exists but lies beyond the last readable one.
  EXPECT_EQ(kLastReadableIndex, YearToIndex(1997));
}

// Spot values against the published history, one per series end and extreme, so a
// shifted or mistyped row shows up.
TEST(MarketSeries, SpotValues) {
  EXPECT_EQ(kStockPrice[YearToIndex(1871)], 4.44);
  EXPECT_EQ(kStockPrice[YearToIndex(1997)], 766.22);
  EXPECT_EQ(kStockPrice[YearToIndex(1998)], 963.36);
  EXPECT_EQ(kConsumerPrice[YearToIndex(1871)], 12.5);
  EXPECT_EQ(kConsumerPrice[YearToIndex(1997)], 159.1);
  EXPECT_EQ(kDividend[YearToIndex(1878)], 0.18);
  EXPECT_EQ(kDividend[YearToIndex(1896)], 0.18);
  EXPECT_EQ(kDividend[YearToIndex(1897)], 0.18);
  // Row 127 must stay equal to row 126 in both of these series, so a change to one needs the same
  // change in the other.
  EXPECT_EQ(kDividend[YearToIndex(1998)], kDividend[YearToIndex(1997)]);
  EXPECT_EQ(kOneYearRate[YearToIndex(1998)], kOneYearRate[YearToIndex(1997)]);
}

TEST(MarketSeries, RateExtremesAndPositivePrices) {
  int lowest = 0;
  int highest = 0;
  for (int i = 0; i < kDataYearCount; ++i) {
    EXPECT_GT(kStockPrice[i], 0) << IndexToYear(i);
    EXPECT_GT(kConsumerPrice[i], 0) << IndexToYear(i);
    // Both searches start from row 0, and a later equal rate does not replace the one found.
    if (kOneYearRate[i] < kOneYearRate[lowest]) lowest = i;
    if (kOneYearRate[i] > kOneYearRate[highest]) highest = i;
  }
  EXPECT_EQ(IndexToYear(lowest), 1941);
  EXPECT_EQ(kOneYearRate[lowest], 0.53);
  EXPECT_EQ(IndexToYear(highest), 1981);
  EXPECT_EQ(kOneYearRate[highest], 17.63);
}

}  // namespace
}  // namespace kestrum
