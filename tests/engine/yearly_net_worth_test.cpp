// The yearly net worth of every start year: each point is the path of that
// many years, and the last points are the sweep's outcomes, bit for bit.
#include "engine/yearly_net_worth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/path_simulation.h"
#include "engine/start_year_sweep.h"

namespace kestrum {
namespace {

// Comparing the bit patterns is stricter than comparing doubles: 0.0 and -0.0 differ here although
// == calls them equal, and a NaN matches a NaN with the same bits. A result that is off by one
// rounding step therefore fails.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The rows of kPlans fill these fields by position, so the order here must match the order there.
// Several neighbours share a type, and a swap would still compile.
struct Plan {
  const char* name;
  double initialFunds;
  double bondYears;
  double annualExpenses;
  int earliestYear;
  bool useMargin;
  double marginPremium;
  bool replenishBonds;
  bool repayMargin;
  bool sellAtHigh;
};

// The name and the earliest year stay behind: a PathPlan has no start of its own here, so each
// test turns earliestYear into an index and passes it to the sweep separately.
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

// The calculator's starting plan and variations of it: larger sums, no
// margin, the five-year-high signal, rebalancing off, a late earliest year
// (few paths) and one past every horizon's last start year (none).
constexpr Plan kPlans[] = {
    {"starting plan", 1000, 2, 50, 1871, true, 2.0, true, true, false},
    {"larger sums", 100000, 2, 4000, 1871, true, 2.0, true, true, false},
    {"no margin", 100000, 2, 4000, 1871, false, 2.0, true, true, false},
    {"five-year high", 100000, 3, 6000, 1871, true, 1.5, true, true, true},
    {"no rebalancing", 1000, 2.5, 70, 1871, true, 2.0, false, false, false},
    {"from 1950", 100000, 2, 4000, 1950, true, 2.0, true, true, false},
    {"from 1988", 1000, 2, 50, 1988, true, 2.0, true, true, false},
};

constexpr int kHorizons[] = {0, 1, 10, 20, 30, 40, 50};

TEST(SweepYearlyNetWorths, EveryPointIsThePathOfThatManyYears) {
  for (const Plan& p : kPlans) {
    for (const int horizon : kHorizons) {
      SCOPED_TRACE(std::string(p.name) + ", horizon " + std::to_string(horizon));
      const int earliestIndex = History1871To1998().YearToIndex(p.earliestYear);
      YearlyNetWorths paths;
      SweepYearlyNetWorths(History1871To1998(), PathOf(p), earliestIndex, horizon, paths);
      // The count may be zero for a late start, and then the loops below have no turns. These
      // asserts come first because At(i, k) is read for every pair up to pathCount and horizon.
      ASSERT_EQ(paths.pathCount, AdmissibleStartCount(History1871To1998(), earliestIndex, horizon));
      // A path has horizon + 1 points, since the value after 0 years counts too: at horizon 0 it
      // is one point, at horizon 30 it is 31.
      ASSERT_EQ(paths.netWorths.size(), static_cast<size_t>(paths.pathCount * (horizon + 1)));
      // This is expected even when no path fits, so the first start year tells what was asked for,
      // not that a path exists.
      EXPECT_EQ(paths.firstStartYear, p.earliestYear);
      EXPECT_EQ(paths.horizon, horizon);
      for (int i = 0; i < paths.pathCount; ++i) {
        const int start = earliestIndex + i;
        EXPECT_EQ(paths.StartYear(i), History1871To1998().IndexToYear(start));
        for (int k = 0; k <= horizon; ++k) {
          // Each point is simulated afresh from its start, not carried on from the point before,
          // so an error in one year's step can't hide in both sides. For k = 0 the start and the
          // end are the same index.
          const double expected = SimulatePath(History1871To1998(), PathOf(p), start, start + k);
          ASSERT_EQ(Bits(paths.At(i, k)), Bits(expected))
              << "start " << History1871To1998().IndexToYear(start) << " after " << k << " years";
        }
      }
    }
  }
}

TEST(SweepYearlyNetWorths, LastPointsAreTheSweepsOutcomes) {
  for (const Plan& p : kPlans) {
    for (const int horizon : kHorizons) {
      SCOPED_TRACE(std::string(p.name) + ", horizon " + std::to_string(horizon));
      const int earliestIndex = History1871To1998().YearToIndex(p.earliestYear);
      std::vector<PathOutcome> outcomes;
      SweepStartYears(History1871To1998(), PathOf(p), earliestIndex, horizon, outcomes);
      YearlyNetWorths paths;
      SweepYearlyNetWorths(History1871To1998(), PathOf(p), earliestIndex, horizon, paths);
      // With the counts equal and each outcome's year looked up in the map, the two sweeps may
      // list their start years in different orders.
      ASSERT_EQ(static_cast<size_t>(paths.pathCount), outcomes.size());
      std::map<int, double> lastPoints;
      for (int i = 0; i < paths.pathCount; ++i)
        lastPoints[paths.StartYear(i)] = paths.At(i, horizon);
      for (const PathOutcome& o : outcomes) {
        // The lookup must be checked first: operator[] on a missing year would insert 0.0 and
        // compare that.
        ASSERT_TRUE(lastPoints.count(o.startYear)) << o.startYear;
        EXPECT_EQ(Bits(lastPoints[o.startYear]), Bits(o.finalValue)) << o.startYear;
      }
    }
  }
}

// The caller's storage is reused: a second sweep with fewer paths leaves
// nothing of the first.
TEST(SweepYearlyNetWorths, ReplacesWhatThePathsHeld) {
  const PathPlan starting = PathOf(kPlans[0]);
  YearlyNetWorths paths;
  SweepYearlyNetWorths(History1871To1998(), starting, 0, 50, paths);
  // Start years 1871 to 1947 make 77 paths, the last one ending at 1947 + 50 = 1997.
  ASSERT_EQ(paths.pathCount, 77);
  SweepYearlyNetWorths(History1871To1998(), starting, History1871To1998().YearToIndex(1960), 30,
                       paths);
  // Here 1960 to 1967 fit, as 1967 + 30 is again 1997. From 1990 no 30-year path fits, so the last
  // sweep must empty the vector.
  EXPECT_EQ(paths.pathCount, 8);
  EXPECT_EQ(paths.horizon, 30);
  EXPECT_EQ(paths.firstStartYear, 1960);
  EXPECT_EQ(paths.netWorths.size(), 8u * 31u);
  SweepYearlyNetWorths(History1871To1998(), starting, History1871To1998().YearToIndex(1990), 30,
                       paths);
  EXPECT_EQ(paths.pathCount, 0);
  EXPECT_TRUE(paths.netWorths.empty());
}

// A start before the history, or a horizon longer than it, would read
// outside the series: the sweep stops loudly instead.
TEST(SweepYearlyNetWorthsDeathTest, AStartBeforeOrAHorizonPastTheHistoryStops) {
  const MarketHistory& h = History1871To1998();
  const PathPlan starting = PathOf(kPlans[0]);
  YearlyNetWorths paths;
  EXPECT_DEATH_IF_SUPPORTED(SweepYearlyNetWorths(h, starting, -1, 10, paths),
                            "precondition failed: earliestIndex >= 0");
  // The pattern is searched for within the message, so the same opening words serve for a horizon
  // that is too long and for a negative one.
  EXPECT_DEATH_IF_SUPPORTED(SweepYearlyNetWorths(h, starting, 0, h.LastReadableIndex() + 1, paths),
                            "precondition failed: horizon >= 0");
  EXPECT_DEATH_IF_SUPPORTED(SweepYearlyNetWorths(h, starting, 0, -1, paths),
                            "precondition failed: horizon >= 0");
}

}  // namespace
}  // namespace kestrum
