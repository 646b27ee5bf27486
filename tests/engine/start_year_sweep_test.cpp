/*
 * Checks the sweep that runs one plan from each start year that leaves room for the horizon, and
 * the statistics read from its records. Tests describe a plan with calendar years; helpers turn it
 * into a PathPlan and a start index, and the sweep fills a vector with one final value per start
 * year. That vector comes back sorted ascending by value, which the minimum, maximum and
 * percentile checks rely on. The sweep replaces its content, so tests reuse one vector across
 * calls.
 */
#include "engine/start_year_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/path_simulation.h"

namespace kestrum {
namespace {

// Rounds to whole cents so that expected amounts can be written as exact integers; a loss of
// 768.53 becomes -76853.
long long Cents(double v) { return std::llround(v * 100); }

// Funds, spending and reserve of a plan; the switches default to the
// calculator's starting settings.
struct Plan {
  // Tests initialise this struct by position, so the field order matters: {100000, 2, 4000, 1950}
  // sets funds, bond years, expenses and earliest year and leaves the switches at their defaults.
  double initialFunds = 1000;
  double bondYears = 2;
  double annualExpenses = 50;
  int earliestYear = 1871;
  bool useMargin = true;
  double marginPremium = 2;
  bool replenishBonds = true;
  bool repayMargin = true;
  bool sellAtHigh = false;
};

// earliestYear is left out because the sweep takes its first start as a separate index.
PathPlan PathOf(const Plan& p) {
  return {.initialFunds = p.initialFunds,
          .bondYears = p.bondYears,
          .annualExpenses = p.annualExpenses,
          .useMargin = p.useMargin,
          .marginPremium = p.marginPremium,
          .replenishBonds = p.replenishBonds,
          .repayMargin = p.repayMargin,
          .sellAtHigh = p.sellAtHigh};
}

int Sweep(const Plan& p, int horizon, std::vector<PathOutcome>& outcomes) {
  return SweepStartYears(History1871To1998(), PathOf(p),
                         History1871To1998().YearToIndex(p.earliestYear), horizon, outcomes);
}

// One expected row per horizon. From 1871 the record count n is 127 minus the horizon, so 10 years
// give 117 and 50 years give 77.
struct HorizonCase {
  int horizon;
  size_t n;
  int survival;
  long long minimumCents;
  int minimumYear;
  long long medianCents;
  long long maximumCents;
  int maximumYear;
};

// The starting settings over every horizon, with the ceiling's sale equal
// to its repayment.
const HorizonCase kStartingSettings[] = {
    {10, 117, 100, 35650, 1965, 138093, 411506, 1949},
    {20, 107, 91, -76853, 1969, 174406, 990653, 1942},
    {30, 97, 84, -252811, 1965, 320434, 1859728, 1942},
    {40, 87, 88, -197996, 1906, 657891, 4631797, 1949},
    {50, 77, 87, -333645, 1906, 1001421, 14332800, 1942},
};

TEST(SweepStartYears, StartingSettingsEveryHorizon) {
  std::vector<PathOutcome> outcomes;
  for (const HorizonCase& c : kStartingSettings) {
    SCOPED_TRACE(c.horizon);
    EXPECT_EQ(Sweep(Plan{}, c.horizon, outcomes), c.survival);
    // Must be fatal, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(outcomes.size(), c.n);
    EXPECT_EQ(Cents(outcomes.front().finalValue), c.minimumCents);
    EXPECT_EQ(outcomes.front().startYear, c.minimumYear);
    EXPECT_EQ(Cents(OutcomePercentile(outcomes, 50)), c.medianCents);
    EXPECT_EQ(Cents(outcomes.back().finalValue), c.maximumCents);
    EXPECT_EQ(outcomes.back().startYear, c.maximumYear);
  }
}

// Sorted ascending, one record per admissible year, each equal to its path.
TEST(SweepStartYears, RecordsAreTheSortedPathsOfEveryAdmissibleYear) {
  std::vector<PathOutcome> outcomes{{1, 2.0}, {3, 4.0}};  // stale content is dropped
  const Plan p{100000, 2, 4000, 1900, true, 2, true, false, true};
  Sweep(p, 30, outcomes);
  // The last start for 30 years is 1967, so 1900 to 1967 inclusive makes 68 records.
  ASSERT_EQ(outcomes.size(), static_cast<size_t>(1997 - 30 - 1900 + 1));
  EXPECT_TRUE(std::is_sorted(outcomes.begin(), outcomes.end(),
                             [](auto& a, auto& b) { return a.finalValue < b.finalValue; }));
  std::vector<int> years;
  for (const PathOutcome& o : outcomes) {
    years.push_back(o.startYear);
    const int d = History1871To1998().YearToIndex(o.startYear);
    // Exact equality, with no tolerance: the sweep has to reach the same double as a single path
    // over the same years.
    EXPECT_EQ(o.finalValue, SimulatePath(History1871To1998(), PathOf(p), d, d + 30));
  }
  std::sort(years.begin(), years.end());
  // Together with the size check this proves that no year is missing or repeated.
  for (size_t i = 0; i < years.size(); ++i) EXPECT_EQ(years[i], 1900 + static_cast<int>(i));
}

TEST(SweepStartYears, LargerPlanHorizon10) {
  std::vector<PathOutcome> outcomes;
  const Plan p{100000, 2, 4000};
  EXPECT_EQ(Sweep(p, 10, outcomes), 100);
  ASSERT_EQ(outcomes.size(), 117u);
  EXPECT_EQ(Cents(outcomes.front().finalValue), 4919806);
  EXPECT_EQ(outcomes.front().startYear, 1929);
  EXPECT_EQ(Cents(outcomes.back().finalValue), 44704959);
  EXPECT_EQ(outcomes.back().startYear, 1949);
  EXPECT_EQ(Cents(OutcomePercentile(outcomes, 50)), 15436940);
  EXPECT_EQ(Cents(OutcomePercentile(outcomes, 95)), 32627736);
  EXPECT_EQ(Cents(OutcomePercentile(outcomes, 5)), 6702708);
  // The records are ordered by value, so the latest start year has to be searched for; back()
  // holds the richest path instead.
  const int lastYear = std::max_element(outcomes.begin(), outcomes.end(), [](auto& a, auto& b) {
                         return a.startYear < b.startYear;
                       })->startYear;
  EXPECT_EQ(lastYear, 1987);
}

TEST(SweepStartYears, WithoutMarginSurvivalRoundsDown) {
  std::vector<PathOutcome> outcomes;
  Plan p{100000, 2, 4000};
  p.useMargin = false;
  // 9500 / 97 is 97.9, which rounding to nearest would turn into 98.
  EXPECT_EQ(Sweep(p, 30, outcomes), 97);  // 95 of 97
  EXPECT_EQ(Sweep(p, 40, outcomes), 97);  // 85 of 87
  EXPECT_EQ(Sweep(p, 50, outcomes), 97);  // 75 of 77
}

TEST(SweepStartYears, LateEarliestYears) {
  std::vector<PathOutcome> outcomes;
  Plan p{100000, 2, 4000, 1950};
  EXPECT_EQ(Sweep(p, 40, outcomes), 100);
  ASSERT_EQ(outcomes.size(), 8u);
  // With eight records the index is floor(7 * p / 100): 95 gives 6.65 and 90 gives 6.3, so both
  // read record 6 and not the maximum. Likewise 10 and 5 both fall to record 0.
  EXPECT_EQ(OutcomePercentile(outcomes, 95), outcomes[6].finalValue);
  EXPECT_EQ(OutcomePercentile(outcomes, 90), outcomes[6].finalValue);
  EXPECT_EQ(Cents(OutcomePercentile(outcomes, 10)), 164758292);
  EXPECT_EQ(OutcomePercentile(outcomes, 5), outcomes.front().finalValue);
  EXPECT_EQ(outcomes.front().startYear, 1956);
  EXPECT_EQ(Cents(outcomes.back().finalValue), 554079427);
  EXPECT_EQ(outcomes.back().startYear, 1950);

  // 1987 is the last start with ten years of data, so a single record answers every percentile.
  p.earliestYear = 1987;
  EXPECT_EQ(Sweep(p, 10, outcomes), 100);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(Cents(outcomes[0].finalValue), 26833362);
  for (unsigned percent : {0u, 5u, 50u, 95u, 100u}) {
    EXPECT_EQ(OutcomePercentile(outcomes, percent), outcomes[0].finalValue);
  }
}

TEST(SweepStartYears, NoAdmissibleStartYear) {
  std::vector<PathOutcome> outcomes;
  struct {
    int earliestYear;
    int horizon;
  } const kEmpty[] = {{1988, 10}, {1960, 40}, {1960, 50}, {1998, 10}, {2500, 50}};
  for (const auto& c : kEmpty) {
    // Filled beforehand so that the empty check proves the sweep clears old records even when it
    // has none to add.
    outcomes.assign(3, PathOutcome{1900, 1.0});
    Plan p;
    p.earliestYear = c.earliestYear;
    EXPECT_EQ(Sweep(p, c.horizon, outcomes), 0) << c.earliestYear;
    EXPECT_TRUE(outcomes.empty()) << c.earliestYear;
  }
}

// A start before the series would fill more records than there are start
// years: both sweeps stop loudly instead.
TEST(SweepStartYearsDeathTest, EarliestIndexBeforeTheSeriesStops) {
  std::vector<PathOutcome> outcomes;
  // Calls the sweep directly because the index -1 itself is under test, not a year converted by
  // the helper.
  EXPECT_DEATH_IF_SUPPORTED(SweepStartYears(History1871To1998(), PathOf(Plan{}), -1, 10, outcomes),
                            "precondition failed: earliestIndex >= 0");
  EXPECT_DEATH_IF_SUPPORTED(
      SweepStartYearsReference(History1871To1998(), PathOf(Plan{}), -1, 10, outcomes),
      "precondition failed: earliestIndex >= 0");
}

TEST(AdmissibleStartCount, MatchesTheLastReadableYear) {
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), 0, 10), 117);
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), 0, 20), 107);
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), 0, 30), 97);
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), 0, 40), 87);
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), 0, 50), 77);
  // 1947 + 50 reaches 1997, the limit; one year later the count is 0.
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), History1871To1998().YearToIndex(1947), 50),
            1);
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), History1871To1998().YearToIndex(1948), 50),
            0);
  // Far past the series the plain difference would be negative, and the count must still be 0.
  EXPECT_EQ(AdmissibleStartCount(History1871To1998(), History1871To1998().YearToIndex(2100), 10),
            0);
}

// The order statistics' indices, floor((n - 1) * p / 100), for every n the
// calculator produces from 1871.
TEST(OutcomePercentile, IndexTable) {
  struct {
    size_t n;
    size_t indices[7];
  } const kTable[] = {
      {117, {110, 104, 87, 58, 29, 11, 5}}, {107, {100, 95, 79, 53, 26, 10, 5}},
      {97, {91, 86, 72, 48, 24, 9, 4}},     {87, {81, 77, 64, 43, 21, 8, 4}},
      {77, {72, 68, 57, 38, 19, 7, 3}},
  };
  const unsigned kPercents[7] = {95, 90, 75, 50, 25, 10, 5};
  for (const auto& row : kTable) {
    std::vector<PathOutcome> list;
    // Each value equals its own position, so the returned value reveals which index was read. For
    // n = 117 and p = 95, 116 * 95 / 100 = 110.2 gives 110.
    for (size_t i = 0; i < row.n; ++i) list.push_back({1871, static_cast<double>(i)});
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(OutcomePercentile(list, kPercents[k]), static_cast<double>(row.indices[k]))
          << "n " << row.n << " p " << kPercents[k];
    }
    EXPECT_EQ(OutcomePercentile(list, 0), 0.0);
    EXPECT_EQ(OutcomePercentile(list, 100), static_cast<double>(row.n - 1));
  }
}

TEST(SortAndCountSurvival, ZeroSurvivesNaNDoesNotAndSortsLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with everything, so a plain < is no valid sort order for this list; the
  // function has to place NaN itself.
  std::vector<PathOutcome> list{{1, 5.0}, {2, nan}, {3, -0.0}, {4, -1.0}, {5, 0.0}, {6, nan}};
  EXPECT_EQ(SortAndCountSurvival(list), 50);  // 5, -0 and 0 of six
  // Positions 1 and 2 are not checked: -0.0 and 0.0 compare equal, so either may come first.
  EXPECT_EQ(list[0].finalValue, -1.0);
  EXPECT_EQ(list[3].finalValue, 5.0);
  EXPECT_TRUE(std::isnan(list[4].finalValue));
  EXPECT_TRUE(std::isnan(list[5].finalValue));

  std::vector<PathOutcome> empty;
  // No records must yield 0 rather than a division by zero.
  EXPECT_EQ(SortAndCountSurvival(empty), 0);
  std::vector<PathOutcome> three{{1, -1}, {2, 1}, {3, 2}};
  EXPECT_EQ(SortAndCountSurvival(three), 66) << "200 / 3 rounds down";
}

}  // namespace
}  // namespace kestrum
