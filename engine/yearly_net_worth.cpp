#include "yearly_net_worth.h"

#include <numeric>
#include <span>

#include "consecutive_paths.h"
#include "path_simulation.h"
#include "precondition.h"

namespace kestrum {

void SweepYearlyNetWorths(const MarketHistory& history, double initialFunds, double bondYears,
                          double annualExpenses, std::int32_t earliestIndex, std::int32_t horizon,
                          bool useMargin, double marginPremium, bool replenishBonds,
                          bool repayMargin, bool sellAtHigh, YearlyNetWorths& paths) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  KESTRUM_PRECONDITION(horizon >= 0 && horizon <= history.LastReadableIndex());
  const int count = AdmissibleStartCount(history, earliestIndex, horizon);
  paths.firstStartYear = history.IndexToYear(earliestIndex);
  paths.horizon = horizon;
  paths.pathCount = count;
  paths.netWorths.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(horizon + 1),
                         0.0);
  if (count == 0) return;
  const PathPlan plan{bondYears, useMargin, marginPremium, replenishBonds, repayMargin, sellAtHigh};
  std::vector<int> checkpoints(static_cast<std::size_t>(horizon + 1));
  std::iota(checkpoints.begin(), checkpoints.end(), 0);
  SimulateConsecutivePaths(history, initialFunds, annualExpenses, plan, earliestIndex, count,
                           checkpoints, paths.netWorths);
}

}  // namespace kestrum
