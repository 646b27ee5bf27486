/*
 * Sweeps one horizon over a range of start years and reads percentiles from the sorted result. A
 * horizon of zero or more goes to SweepHorizons as a span of one element; a negative one goes to
 * the reference loop, which collects SimulatePath's results and passes them to SortFinalValues.
 * Both leave their records in the caller's vector, whose ascending order OutcomePercentile relies
 * on.
 */
#include "start_year_sweep.h"

#include "horizon_sweep.h"
#include "path_simulation.h"
#include "precondition.h"

namespace kestrum {

std::int32_t SweepStartYears(const MarketHistory& history, double initialFunds, double bondYears,
                             double annualExpenses, std::int32_t earliestIndex,
                             std::int32_t horizon, bool useMargin, double marginPremium,
                             bool replenishBonds, bool repayMargin, bool sellAtHigh,
                             std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  // A negative horizon admits more start years than the history has rows;
  // only the plain sweep plays paths of no year from each of them.
  if (horizon < 0) {
    return SweepStartYearsReference(history, initialFunds, bondYears, annualExpenses, earliestIndex,
                                    horizon, useMargin, marginPremium, replenishBonds, repayMargin,
                                    sellAtHigh, outcomes);
  }
  HorizonOutcomes sweep;
  sweep.horizon = horizon;
  sweep.outcomes.swap(outcomes);  // the caller's storage is kept
  SweepHorizons(history, initialFunds, bondYears, annualExpenses, earliestIndex, useMargin,
                marginPremium, replenishBonds, repayMargin, sellAtHigh,
                std::span<HorizonOutcomes>(&sweep, 1));
  // Without this second swap the records would be destroyed along with sweep.
  outcomes.swap(sweep.outcomes);
  return sweep.survivalPercent;
}

std::int32_t SweepStartYearsReference(const MarketHistory& history, double initialFunds,
                                      double bondYears, double annualExpenses,
                                      std::int32_t earliestIndex, std::int32_t horizon,
                                      bool useMargin, double marginPremium, bool replenishBonds,
                                      bool repayMargin, bool sellAtHigh,
                                      std::vector<PathOutcome>& outcomes) {
  KESTRUM_PRECONDITION(earliestIndex >= 0);
  const int count = AdmissibleStartCount(history, earliestIndex, horizon);
  std::vector<double> finalValues;
  finalValues.reserve(static_cast<std::size_t>(count));
  for (std::int32_t d = earliestIndex; d < earliestIndex + count; ++d) {
    // Pushed in start-year order, because SortFinalValues derives each year from its position.
    // With horizon 30, d = 5 plays indices 5 to 34; a negative horizon plays none and yields the
    // starting net worth.
    finalValues.push_back(SimulatePath(history, initialFunds, bondYears, annualExpenses, d,
                                       d + horizon, useMargin, marginPremium, replenishBonds,
                                       repayMargin, sellAtHigh));
  }
  return SortFinalValues(finalValues, history.IndexToYear(earliestIndex), outcomes);
}

double OutcomePercentile(const std::vector<PathOutcome>& outcomes, std::uint32_t percent) {
  const auto n = static_cast<std::uint32_t>(outcomes.size());
  // The division rounds down: 50 records at 25 percent give 49 * 25 / 100 = 12. An empty list
  // would wrap n - 1 around.
  return outcomes[((n - 1) * percent) / 100].finalValue;
}

}  // namespace kestrum
