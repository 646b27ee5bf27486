#include "horizon_sweep.h"

#include <algorithm>

#include "consecutive_paths.h"
#include "path_simulation.h"
#include "precondition.h"

namespace kestrum {

void SweepHorizons(const MarketHistory& history, double initialFunds, double bondYears,
                   double annualExpenses, std::int32_t earliestIndex, bool useMargin,
                   double marginPremium, bool replenishBonds, bool repayMargin, bool sellAtHigh,
                   std::span<HorizonOutcomes> horizons, std::int32_t yearlyHorizon,
                   YearlyNetWorths* yearly) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  std::vector<NetWorthCheckpoint> checkpoints;
  std::size_t finalValueCount = 0;
  for (const HorizonOutcomes& h : horizons) {
    KESTRUM_PRECONDITION(h.horizon >= 0);
    finalValueCount +=
        static_cast<std::size_t>(AdmissibleStartCount(history, earliestIndex, h.horizon));
  }
  std::vector<double> finalValues(finalValueCount);
  double* place = finalValues.data();
  for (const HorizonOutcomes& h : horizons) {
    const int count = AdmissibleStartCount(history, earliestIndex, h.horizon);
    checkpoints.push_back({h.horizon, count, place});
    place += count;
  }
  if (yearly != nullptr) {
    KESTRUM_PRECONDITION(yearlyHorizon >= 0 && yearlyHorizon <= history.LastReadableIndex());
    const int count = AdmissibleStartCount(history, earliestIndex, yearlyHorizon);
    yearly->firstStartYear = history.IndexToYear(earliestIndex);
    yearly->horizon = yearlyHorizon;
    yearly->pathCount = count;
    yearly->netWorths.assign(
        static_cast<std::size_t>(count) * static_cast<std::size_t>(yearlyHorizon + 1), 0.0);
    for (int k = 0; k <= yearlyHorizon && count > 0; ++k) {
      checkpoints.push_back(
          {k, count, yearly->netWorths.data() + static_cast<std::size_t>(k) * count});
    }
  }
  // Ascending years; where a horizon and a year of the chart meet, the
  // horizon's place first.
  std::vector<NetWorthCheckpoint> ordered(checkpoints);
  std::stable_sort(
      ordered.begin(), ordered.end(),
      [](const NetWorthCheckpoint& a, const NetWorthCheckpoint& b) { return a.years < b.years; });
  const PathPlan plan{bondYears, useMargin, marginPremium, replenishBonds, repayMargin, sellAtHigh};
  SimulateConsecutivePaths(history, initialFunds, annualExpenses, plan, earliestIndex, ordered);

  for (std::size_t i = 0; i < horizons.size(); ++i) {
    const NetWorthCheckpoint& c = checkpoints[i];
    horizons[i].survivalPercent =
        SortFinalValues(std::span<const double>(c.out, static_cast<std::size_t>(c.paths)),
                        history.IndexToYear(earliestIndex), horizons[i].outcomes);
  }
}

}  // namespace kestrum
