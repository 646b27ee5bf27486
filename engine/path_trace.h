// One path year by year: the sell signal of each simulated year and the
// balances after it, played by SimulateYear itself, for a list a person
// reads beside the chart or the command line.
#pragma once

#include <vector>

#include "market_history.h"
#include "path_simulation.h"

namespace kestrum {

struct TracedYear {
  int year;  // calendar year
  bool sellSignal;
  double income;      // the flows paid in the year
  double withdrawal;  // the year's expenses less that income
  PathState after;    // the balances after the year, and next year's expenses
};

// The years startIndex to endIndex - 1, with SimulatePath's preconditions.
// The last entry's NetWorth is SimulatePath's result.
std::vector<TracedYear> TracePath(const MarketHistory& history, const PathPlan& plan,
                                  int startIndex, int endIndex);

}  // namespace kestrum
