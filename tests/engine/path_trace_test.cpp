// A traced path is SimulatePath year by year: after every year its net
// worth is the path of that many years, to the bit.
#include "engine/path_trace.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace kestrum {
namespace {

// Runs TracePath once for each plan and start index and holds its rows against separate
// SimulatePath runs that begin at the same index and stop one year later each time. The three
// plans switch margin, top-ups, repayment and high selling in different combinations, so a rule
// applied differently in the two functions shows up in the first year where it matters.
TEST(TracePath, EveryYearIsThePathOfThatLength) {
  const PathPlan plans[] = {{.initialFunds = 100000,
                             .bondYears = 2,
                             .annualExpenses = 6000,
                             .useMargin = true,
                             .marginPremium = 2.0,
                             .replenishBonds = true,
                             .repayMargin = true},
                            {.initialFunds = 100000,
                             .bondYears = 3,
                             .annualExpenses = 6000,
                             .replenishBonds = true,
                             .sellAtHigh = true},
                            {.initialFunds = 100000,
                             .bondYears = 0.5,
                             .annualExpenses = 6000,
                             .useMargin = true,
                             .marginPremium = 5.0,
                             .repayMargin = true}};
  for (const PathPlan& plan : plans) {
    for (const int start : {0, 58, 95}) {
      SCOPED_TRACE("start " + std::to_string(History1871To1998().IndexToYear(start)) +
                   ", bond years " + std::to_string(plan.bondYears));
      const std::vector<TracedYear> trace = TracePath(History1871To1998(), plan, start, start + 30);
      // Fatal on purpose: the loop below indexes trace[k] up to 29.
      ASSERT_EQ(trace.size(), 30u);
      for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(trace[k].year, History1871To1998().IndexToYear(start + k));
        // The end index is exclusive, so row k = 0 is compared with the one-year path from start
        // to start + 1.
        const double expected = SimulatePath(History1871To1998(), plan, start, start + k + 1);
        // Comparing bit patterns also tells -0.0 from 0.0, which == on doubles would accept.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(NetWorth(trace[k].after)),
                  std::bit_cast<std::uint64_t>(expected))
            << trace[k].year;
      }
    }
  }
  EXPECT_TRUE(TracePath(History1871To1998(), plans[0], 10, 10).empty());
}

}  // namespace
}  // namespace kestrum
