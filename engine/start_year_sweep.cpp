/*
 * Sweeps one horizon over the start years, leaving sorted outcomes and a survival percentage, and
 * reads percentiles from such a list. Horizons of zero or more go through SweepHorizons as a list
 * of one; negative ones are played path by path.
 */
#include "start_year_sweep.h"

#include "horizon_sweep.h"
#include "path_simulation.h"
#include "precondition.h"

namespace kestrum {

std::int32_t SweepStartYears(const MarketHistory& history, const PathPlan& plan,
                             std::int32_t earliestIndex, std::int32_t horizon,
                             std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  // A negative horizon admits more start years than the history has rows;
  // only the plain sweep plays paths of no year from each of them.
  if (horizon < 0) {
    return SweepStartYearsReference(history, plan, earliestIndex, horizon, outcomes);
  }
  HorizonOutcomes sweep;
  sweep.horizon = horizon;
  sweep.outcomes.swap(outcomes);  // the caller's storage is kept
  SweepHorizons(history, plan, earliestIndex, std::span<HorizonOutcomes>(&sweep, 1));
  outcomes.swap(sweep.outcomes);
  return sweep.survivalPercent;
}

std::int32_t SweepStartYearsReference(const MarketHistory& history, const PathPlan& plan,
                                      std::int32_t earliestIndex, std::int32_t horizon,
                                      std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  const int count = AdmissibleStartCount(history, earliestIndex, horizon);
  std::vector<double> finalValues;
  finalValues.reserve(static_cast<std::size_t>(count));
  // Values are appended in start-year order without gaps, because SortFinalValues derives each
  // year from the value's position.
  for (std::int32_t d = earliestIndex; d < earliestIndex + count; ++d) {
    finalValues.push_back(SimulatePath(history, plan, d, d + horizon));
  }
  return SortFinalValues(finalValues, history.IndexToYear(earliestIndex), outcomes);
}

double OutcomePercentile(const std::vector<PathOutcome>& outcomes, std::uint32_t percent) {
  const auto n = static_cast<std::uint32_t>(outcomes.size());
  // The integer division rounds down: 11 outcomes at 25 percent give 10 * 25 / 100 = 2, the third
  // lowest. A percent above 100 can index past the end.
  return outcomes[((n - 1) * percent) / 100].finalValue;
}

}  // namespace kestrum
