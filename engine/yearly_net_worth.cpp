#include "yearly_net_worth.h"

#include <span>

#include "consecutive_paths.h"
#include "path_simulation.h"
#include "start_year_sweep.h"

namespace kestrum {

void SweepYearlyNetWorths(double initialFunds, double bondYears, double annualExpenses,
                          std::int32_t earliestIndex, std::int32_t horizon, bool useMargin,
                          double marginPremium, bool replenishBonds, bool repayMargin,
                          bool sellAtHigh, YearlyNetWorths& paths) {
  const int count = AdmissibleStartCount(earliestIndex, horizon);
  paths.firstStartYear = IndexToYear(earliestIndex);
  paths.horizon = horizon;
  paths.pathCount = count;
  paths.netWorths.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(horizon + 1),
                         0.0);
  if (count == 0) return;
  const PathPlan plan{bondYears, useMargin, marginPremium, replenishBonds, repayMargin, sellAtHigh};
  int checkpoints[kLastReadableIndex + 1];
  for (int k = 0; k <= horizon; ++k) checkpoints[k] = k;
  SimulateConsecutivePaths(initialFunds, annualExpenses, plan, earliestIndex, count,
                           std::span<const int>(checkpoints, static_cast<std::size_t>(horizon + 1)),
                           paths.netWorths);
}

}  // namespace kestrum
