/*
 * Computes several horizons' outcomes, and optionally a chart's yearly net worths, from a single
 * simulation over consecutive start years. Every requested result becomes a checkpoint holding a
 * year count, a path count and a destination. The checkpoints are sorted by years for the
 * simulator, which writes through their pointers, and the final values are then sorted into each
 * horizon's outcomes.
 */
#include "horizon_sweep.h"

#include <algorithm>

#include "consecutive_paths.h"
#include "path_simulation.h"
#include "precondition.h"
#include "scratch.h"

namespace kestrum {

void SweepHorizons(const MarketHistory& history, const PathPlan& plan, std::int32_t earliestIndex,
                   std::span<HorizonOutcomes> horizons, std::int32_t yearlyHorizon,
                   YearlyNetWorths* yearly) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  std::size_t finalValueCount = 0;
  for (const HorizonOutcomes& h : horizons) {
    KESTRUM_PRECONDITION(h.horizon >= 0);
    // With last readable index 126, earliest index 10 and horizon 30, the count is 87: the last
    // start, 96, ends exactly at 126.
    finalValueCount +=
        static_cast<std::size_t>(AdmissibleStartCount(history, earliestIndex, h.horizon));
  }
  int yearlyCount = 0;
  if (yearly != nullptr) {
    KESTRUM_PRECONDITION(yearlyHorizon >= 0 && yearlyHorizon <= history.LastReadableIndex());
    yearlyCount = AdmissibleStartCount(history, earliestIndex, yearlyHorizon);
    yearly->firstStartYear = history.IndexToYear(earliestIndex);
    yearly->horizon = yearlyHorizon;
    yearly->pathCount = yearlyCount;
    // Sized before the checkpoints take pointers into it, since a later reallocation would leave
    // them dangling. The extra row is year 0.
    yearly->netWorths.assign(
        static_cast<std::size_t>(yearlyCount) * static_cast<std::size_t>(yearlyHorizon + 1), 0.0);
  }

  // Each horizon's final values, then each year of the chart, in ascending
  // years; where a horizon and a year of the chart meet, the horizon first.
  const std::size_t checkpointCount =
      horizons.size() + (yearlyCount > 0 ? static_cast<std::size_t>(yearlyHorizon) + 1 : 0);
  NetWorthCheckpoint* const checkpoints =
      Scratch<NetWorthCheckpoint, ScratchTag::kHorizonCheckpoints>(checkpointCount);
  double* place = Scratch<double, ScratchTag::kFinalValues>(finalValueCount);
  for (std::size_t i = 0; i < horizons.size(); ++i) {
    const int count = AdmissibleStartCount(history, earliestIndex, horizons[i].horizon);
    checkpoints[i] = {horizons[i].horizon, count, place};
    place += count;
  }
  for (int k = 0; k <= yearlyHorizon && yearlyCount > 0; ++k) {
    checkpoints[horizons.size() + static_cast<std::size_t>(k)] = {
        k, yearlyCount, yearly->netWorths.data() + static_cast<std::size_t>(k) * yearlyCount};
  }
  // Sorting a copy keeps checkpoints[i] paired with horizons[i], whatever order the caller gave.
  NetWorthCheckpoint* const ordered =
      Scratch<NetWorthCheckpoint, ScratchTag::kOrderedCheckpoints>(checkpointCount);
  std::copy_n(checkpoints, checkpointCount, ordered);
  std::stable_sort(
      ordered, ordered + checkpointCount,
      [](const NetWorthCheckpoint& a, const NetWorthCheckpoint& b) { return a.years < b.years; });
  SimulateConsecutivePaths(history, plan, earliestIndex,
                           std::span<const NetWorthCheckpoint>(ordered, checkpointCount));

  // A horizon too long for any start has zero paths and passes an empty span.
  for (std::size_t i = 0; i < horizons.size(); ++i) {
    const NetWorthCheckpoint& c = checkpoints[i];
    horizons[i].survivalPercent =
        SortFinalValues(std::span<const double>(c.out, static_cast<std::size_t>(c.paths)),
                        history.IndexToYear(earliestIndex), horizons[i].outcomes);
  }
}

}  // namespace kestrum
