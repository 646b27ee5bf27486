#include "start_year_sweep.h"

#include <algorithm>
#include <cmath>

#include "consecutive_paths.h"
#include "path_simulation.h"
#include "precondition.h"

namespace kestrum {

std::int32_t SweepStartYears(const MarketHistory& history, double initialFunds, double bondYears,
                             double annualExpenses, std::int32_t earliestIndex,
                             std::int32_t horizon, bool useMargin, double marginPremium,
                             bool replenishBonds, bool repayMargin, bool sellAtHigh,
                             std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  // Paths of no year at all do nothing worth vectorizing.
  if (horizon < 1) {
    return SweepStartYearsReference(history, initialFunds, bondYears, annualExpenses, earliestIndex,
                                    horizon, useMargin, marginPremium, replenishBonds, repayMargin,
                                    sellAtHigh, outcomes);
  }
  outcomes.clear();
  const int count = AdmissibleStartCount(history, earliestIndex, horizon);
  if (count > 0) {
    const PathPlan plan{bondYears,      useMargin,   marginPremium,
                        replenishBonds, repayMargin, sellAtHigh};
    std::vector<double> finalValues(static_cast<std::size_t>(count));
    const int checkpoints[] = {horizon};
    SimulateConsecutivePaths(history, initialFunds, annualExpenses, plan, earliestIndex, count,
                             checkpoints, finalValues);
    outcomes.reserve(finalValues.size());
    for (int i = 0; i < count; ++i) {
      outcomes.push_back(PathOutcome{history.IndexToYear(earliestIndex + i),
                                     finalValues[static_cast<std::size_t>(i)]});
    }
  }
  return SortAndCountSurvival(outcomes);
}

std::int32_t SweepStartYearsReference(const MarketHistory& history, double initialFunds,
                                      double bondYears, double annualExpenses,
                                      std::int32_t earliestIndex, std::int32_t horizon,
                                      bool useMargin, double marginPremium, bool replenishBonds,
                                      bool repayMargin, bool sellAtHigh,
                                      std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  outcomes.clear();
  const int count = AdmissibleStartCount(history, earliestIndex, horizon);
  for (std::int32_t d = earliestIndex; d < earliestIndex + count; ++d) {
    const double finalValue =
        SimulatePath(history, initialFunds, bondYears, annualExpenses, d, d + horizon, useMargin,
                     marginPremium, replenishBonds, repayMargin, sellAtHigh);
    outcomes.push_back(PathOutcome{history.IndexToYear(d), finalValue});
  }
  return SortAndCountSurvival(outcomes);
}

std::int32_t SortAndCountSurvival(std::vector<PathOutcome>& outcomes) {
  // Plain "<" on finalValue, with any NaN (only reachable when sums overflow
  // to infinities of both signs) moved last first: "<" is no strict weak
  // order with NaN, and std::sort may then read outside the list.
  const auto numbers = std::partition(outcomes.begin(), outcomes.end(), [](const PathOutcome& o) {
    return !std::isnan(o.finalValue);
  });
  std::sort(outcomes.begin(), numbers,
            [](const PathOutcome& a, const PathOutcome& b) { return a.finalValue < b.finalValue; });
  const auto survivors = std::count_if(outcomes.begin(), outcomes.end(),
                                       [](const PathOutcome& o) { return Survives(o.finalValue); });
  return SurvivalPercent(survivors, static_cast<std::int64_t>(outcomes.size()));
}

double OutcomePercentile(const std::vector<PathOutcome>& outcomes, std::uint32_t percent) {
  const auto n = static_cast<std::uint32_t>(outcomes.size());
  return outcomes[((n - 1) * percent) / 100].finalValue;
}

}  // namespace kestrum
