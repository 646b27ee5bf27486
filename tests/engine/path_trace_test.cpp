// A traced path is SimulatePath year by year: after every year its net
// worth is the path of that many years, to the bit.
#include "engine/path_trace.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace kestrum {
namespace {

TEST(TracePath, EveryYearIsThePathOfThatLength) {
  const PathPlan plans[] = {{2, true, 2.0, true, true, false},
                            {3, false, 0, true, false, true},
                            {0.5, true, 5.0, false, true, false}};
  for (const PathPlan& plan : plans) {
    // Indices 0, 58 and 95 are the years 1871, 1929 and 1966. The latest start ends at index 125,
    // still inside the series.
    for (const int start : {0, 58, 95}) {
      SCOPED_TRACE("start " + std::to_string(History1871To1998().IndexToYear(start)) +
                   ", bond years " + std::to_string(plan.bondYears));
      const std::vector<TracedYear> trace =
          TracePath(History1871To1998(), 100000, 6000, plan, start, start + 30);
      ASSERT_EQ(trace.size(), 30u);
      for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(trace[k].year, History1871To1998().IndexToYear(start + k));
        // The state in trace[k] is taken after its year has run, so it pairs with a path of k + 1
        // years: trace[0] with the end index start + 1.
        const double expected = SimulatePath(
            History1871To1998(), 100000, plan.bondYears, 6000, start, start + k + 1, plan.useMargin,
            plan.marginPremium, plan.replenishBonds, plan.repayMargin, plan.sellAtHigh);
        // Comparing bits is stricter than comparing doubles, which would let -0.0 pass for 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(NetWorth(trace[k].after)),
                  std::bit_cast<std::uint64_t>(expected))
            << trace[k].year;
      }
    }
  }
  // Equal start and end indices mean no year to run, so there is no row at all.
  EXPECT_TRUE(TracePath(History1871To1998(), 1000, 50, plans[0], 10, 10).empty());
}

}  // namespace
}  // namespace kestrum
