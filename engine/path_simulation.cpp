#include "path_simulation.h"

#include "precondition.h"

namespace kestrum {

double SimulatePath(const MarketHistory& history, double initialFunds, double bondYears,
                    double annualExpenses, int startIndex, int endIndex, bool useMargin,
                    double marginPremium, bool replenishBonds, bool repayMargin, bool sellAtHigh) {
  // A path of no year reads nothing; any other must stay within the years
  // a path may read.
  KESTRUM_PRECONDITION(startIndex >= endIndex ||
                       (startIndex >= 0 && endIndex <= history.LastReadableIndex()));
  const PathPlan plan{bondYears, useMargin, marginPremium, replenishBonds, repayMargin, sellAtHigh};
  PathState state = StartPath(initialFunds, bondYears, annualExpenses);
  for (int d = startIndex; d < endIndex; ++d) SimulateYear(history, state, plan, d);
  return NetWorth(state);
}

}  // namespace kestrum
