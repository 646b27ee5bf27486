#include "start_year_sweep.h"

#include <algorithm>
#include <cmath>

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
    finalValues.push_back(SimulatePath(history, initialFunds, bondYears, annualExpenses, d,
                                       d + horizon, useMargin, marginPremium, replenishBonds,
                                       repayMargin, sellAtHigh));
  }
  return SortFinalValues(finalValues, history.IndexToYear(earliestIndex), outcomes);
}

std::int32_t SortFinalValues(std::span<const double> finalValues, std::int32_t firstStartYear,
                             std::vector<PathOutcome>& outcomes) {
  outcomes.clear();
  outcomes.reserve(finalValues.size());
  for (std::size_t i = 0; i < finalValues.size(); ++i) {
    outcomes.push_back({firstStartYear + static_cast<std::int32_t>(i), finalValues[i]});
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
