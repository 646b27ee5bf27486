#include "path_simulation.h"

namespace kestrum {

double SimulatePath(double initialFunds, double bondYears, double annualExpenses, int startIndex,
                    int endIndex, bool useMargin, double marginPremium, bool replenishBonds,
                    bool repayMargin, bool sellAtHigh) {
  const PathPlan plan{bondYears, useMargin, marginPremium, replenishBonds, repayMargin, sellAtHigh};
  PathState state = StartPath(initialFunds, bondYears, annualExpenses);
  for (int d = startIndex; d < endIndex; ++d) SimulateYear(state, plan, d);
  return NetWorth(state);
}

}  // namespace kestrum
