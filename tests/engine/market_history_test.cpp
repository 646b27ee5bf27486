/*
 * Checks the two built-in market histories and the count of start years they allow. The tests turn
 * a calendar year into a row with YearToIndex and read each series by that row, so the mapping
 * test underpins the spot values after it. Prices, dividends and rates are compared with
 * EXPECT_EQ, with no tolerance, so a changed digit in a checked row fails. The last tests cover
 * how many paths of a given length fit and which series the constructor refuses.
 */
#include "engine/market_history.h"

#include <gtest/gtest.h>

#include "engine/market_series.h"

namespace kestrum {
namespace {

TEST(BuiltInHistory, YearsMapToIndexes) {
  const MarketHistory& h = History1871To1998();
  EXPECT_EQ(h.FirstYear(), 1871);
  EXPECT_EQ(h.LastYear(), 1998);
  EXPECT_EQ(h.YearToIndex(1871), 0);
  EXPECT_EQ(h.YearToIndex(1997), 126);
  EXPECT_EQ(h.IndexToYear(kDataYearCount - 1), 1998);
  // The last row never ends a path.
  EXPECT_EQ(h.LastReadableIndex(), h.YearToIndex(1997));
  // With 156 rows the last readable index is 154, which is 2025, again one row short of the end.
  EXPECT_EQ(History1871To2026().LastReadableIndex(), History1871To2026().YearToIndex(2025));
}

// Spot values against the published history, one per series end and
// extreme, so a shifted or mistyped row shows up.
TEST(BuiltInHistory, SpotValues) {
  const MarketHistory& h = History1871To1998();
  EXPECT_EQ(h.StockPrice(h.YearToIndex(1871)), 4.44);
  EXPECT_EQ(h.StockPrice(h.YearToIndex(1997)), 766.22);
  EXPECT_EQ(h.StockPrice(h.YearToIndex(1998)), 963.36);
  EXPECT_EQ(h.ConsumerPrice(h.YearToIndex(1871)), 12.5);
  EXPECT_EQ(h.ConsumerPrice(h.YearToIndex(1997)), 159.1);
  EXPECT_EQ(h.Dividend(h.YearToIndex(1878)), 0.18);
  EXPECT_EQ(h.Dividend(h.YearToIndex(1896)), 0.18);
  EXPECT_EQ(h.Dividend(h.YearToIndex(1897)), 0.18);
  // The final row of this history repeats the 1997 dividend and rate, so editing either year alone
  // breaks these two checks.
  EXPECT_EQ(h.Dividend(h.YearToIndex(1998)), h.Dividend(h.YearToIndex(1997)));
  EXPECT_EQ(h.OneYearRate(h.YearToIndex(1998)), h.OneYearRate(h.YearToIndex(1997)));
}

TEST(BuiltInHistory, RateExtremesAndPositivePrices) {
  const MarketHistory& h = History1871To1998();
  int lowest = 0;
  int highest = 0;
  for (int i = 0; i < h.YearCount(); ++i) {
    EXPECT_GT(h.StockPrice(i), 0) << h.IndexToYear(i);
    EXPECT_GT(h.ConsumerPrice(i), 0) << h.IndexToYear(i);
    // The strict comparison keeps the earliest year when two rates tie, so the expected year is
    // the first one to reach the extreme.
    if (h.OneYearRate(i) < h.OneYearRate(lowest)) lowest = i;
    if (h.OneYearRate(i) > h.OneYearRate(highest)) highest = i;
  }
  EXPECT_EQ(h.IndexToYear(lowest), 1941);
  EXPECT_EQ(h.OneYearRate(lowest), 0.53);
  EXPECT_EQ(h.IndexToYear(highest), 1981);
  EXPECT_EQ(h.OneYearRate(highest), 17.63);
}

// The longer history is the shorter one to 1997, to the bit, and then the
// rows of the recent table, whose 1998 holds that year's own dividend and
// rate.
TEST(BuiltInHistory, The2026HistoryContinuesThe1998OneFrom1998) {
  const MarketHistory& shorter = History1871To1998();
  const MarketHistory& longer = History1871To2026();
  EXPECT_EQ(longer.FirstYear(), 1871);
  EXPECT_EQ(longer.LastYear(), 2026);
  // Asserted rather than expected, so a wrong row count ends the test before the rows are read.
  ASSERT_EQ(longer.YearCount(), 156);
  // Stops before 1998, since the shorter history's last row carries 1997's dividend and rate and
  // would differ from the longer one there.
  for (int i = 0; i < shorter.YearToIndex(1998); ++i) {
    SCOPED_TRACE(shorter.IndexToYear(i));
    EXPECT_EQ(longer.StockPrice(i), shorter.StockPrice(i));
    EXPECT_EQ(longer.Dividend(i), shorter.Dividend(i));
    EXPECT_EQ(longer.ConsumerPrice(i), shorter.ConsumerPrice(i));
    EXPECT_EQ(longer.OneYearRate(i), shorter.OneYearRate(i));
  }
  const int y1998 = longer.YearToIndex(1998);
  EXPECT_EQ(longer.StockPrice(y1998), 963.36);
  EXPECT_EQ(longer.Dividend(y1998), 16.2);
  EXPECT_EQ(longer.ConsumerPrice(y1998), 161.6);
  EXPECT_EQ(longer.OneYearRate(y1998), 5.68);
  EXPECT_EQ(longer.OneYearRate(longer.YearToIndex(2009)), 1.015);
  EXPECT_EQ(longer.ConsumerPrice(longer.YearToIndex(2025)), 317.671);
  EXPECT_EQ(longer.StockPrice(longer.YearToIndex(2026)), 6929.12);
  EXPECT_EQ(longer.ConsumerPrice(longer.YearToIndex(2026)), 325.252);
}

TEST(AdmissibleStartCount, FollowsTheHistoryInUse) {
  struct Case {
    const char* name;
    const MarketHistory& history;
    int counts[5];  // 10 to 50 years from the first year
  };
  const Case cases[] = {
      {"1871 to 1998", History1871To1998(), {117, 107, 97, 87, 77}},
      {"1871 to 2026", History1871To2026(), {145, 135, 125, 115, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < 5; ++k) {
      // For k = 0 the horizon is 10 years, and 128 rows give 128 - 1 - 10 = 117 starts.
      EXPECT_EQ(AdmissibleStartCount(c.history, 0, 10 * (k + 1)), c.counts[k]);
    }
    // A path from d over h years may start while d < N - 1 - h.
    const int n = c.history.YearCount();
    // With 128 rows this starts at 116 and ends at 126, the last readable row, so just one start
    // fits; one row later there is none.
    EXPECT_EQ(AdmissibleStartCount(c.history, n - 1 - 10 - 1, 10), 1);
    EXPECT_EQ(AdmissibleStartCount(c.history, n - 1 - 10, 10), 0);
    // A horizon as long as the history would make the formula negative, and the count must be 0
    // instead.
    EXPECT_EQ(AdmissibleStartCount(c.history, 0, n), 0);
  }
}

TEST(MarketHistoryDeathTest, SeriesOfUnequalLengthsStop) {
  EXPECT_DEATH_IF_SUPPORTED(MarketHistory(1900, {1, 2, 3}, {0, 0, 0}, {1, 1}, {1, 1, 1}),
                            "precondition");
  // The lengths agree here, yet a single row is refused too: the last row never ends a path, so no
  // row would be left to read.
  EXPECT_DEATH_IF_SUPPORTED(MarketHistory(1900, {1}, {0}, {1}, {1}), "precondition");
}

}  // namespace
}  // namespace kestrum
