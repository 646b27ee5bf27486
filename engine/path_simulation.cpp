/*
 * Plays one path over a range of years and returns the net worth left at its end. Whether the plan
 * has flows or a fee is decided once, before the years, so each loop runs a step compiled for its
 * case.
 */
#include "path_simulation.h"

#include "precondition.h"

namespace kestrum {

double SimulatePath(const MarketHistory& history, const PathPlan& plan, int startIndex,
                    int endIndex) {
  // A path of no year reads nothing; any other must stay within the years
  // a path may read.
  KESTRUM_PRECONDITION(startIndex >= endIndex ||
                       (startIndex >= 0 && endIndex <= history.LastReadableIndex()));
  PathState state = StartPath(plan);
  if (IsPlainPlan(plan)) {
    // The last year played is endIndex - 1, and its step already reads the prices at endIndex.
    for (int d = startIndex; d < endIndex; ++d) {
      SimulateYearOf<false>(history, state, nullptr, plan, d);
    }
  } else {
    // The step moves these amounts on in place, so one set must last through all the years.
    FlowAmounts flows = StartFlows(plan);
    for (int d = startIndex; d < endIndex; ++d) {
      SimulateYearOf<true>(history, state, &flows, plan, d);
    }
  }
  return NetWorth(state);
}

double SimulatePath(const MarketHistory& history, double initialFunds, double bondYears,
                    double annualExpenses, int startIndex, int endIndex, bool useMargin,
                    double marginPremium, bool replenishBonds, bool repayMargin, bool sellAtHigh) {
  // Flows and fee keep their defaults, none and 0, so this plan takes the plain loop.
  return SimulatePath(history,
                      {.initialFunds = initialFunds,
                       .bondYears = bondYears,
                       .annualExpenses = annualExpenses,
                       .useMargin = useMargin,
                       .marginPremium = marginPremium,
                       .replenishBonds = replenishBonds,
                       .repayMargin = repayMargin,
                       .sellAtHigh = sellAtHigh},
                      startIndex, endIndex);
}

}  // namespace kestrum
