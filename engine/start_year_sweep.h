// The sweep of one horizon over every admissible start year, and the order
// statistics read from its sorted outcomes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "market_history.h"
#include "path_simulation.h"

namespace kestrum {

struct PathOutcome {
  std::int32_t startYear;
  double finalValue;
};

// Precondition, checked in every build: earliestIndex >= 0 (a start
// before the history's first year would read before the series).
//
// Replaces outcomes by one record per admissible start year, sorted
// ascending by finalValue, and returns the percentage (rounded down) of
// records that ended at zero or above; 0 when there are none. The start
// years run side by side in SIMD lanes; every record equals SimulatePath's
// result for its year to the last bit.
std::int32_t SweepStartYears(const MarketHistory& history, const PathPlan& plan,
                             std::int32_t earliestIndex, std::int32_t horizon,
                             std::vector<PathOutcome>& outcomes);

// The same sweep the plain way, SimulatePath for one start year after the
// other: the reference that the vectorized sweep is tested and timed
// against.
std::int32_t SweepStartYearsReference(const MarketHistory& history, const PathPlan& plan,
                                      std::int32_t earliestIndex, std::int32_t horizon,
                                      std::vector<PathOutcome>& outcomes);

// The outcome at index floor((n - 1) * percent / 100) of a sorted, non-empty
// list; no interpolation.
double OutcomePercentile(const std::vector<PathOutcome>& outcomes, std::uint32_t percent);

// A start year survives when it ends at zero or above; NaN does not.
constexpr bool Survives(double finalValue) { return finalValue >= 0.0; }

// The share of survivors, rounded down; 0 of none.
constexpr std::int32_t SurvivalPercent(std::int64_t survivors, std::int64_t count) {
  return count > 0 ? static_cast<std::int32_t>((survivors * 100) / count) : 0;
}

// Replaces outcomes by one record per final value, finalValues[i] being
// the start year firstStartYear + i, sorted ascending by finalValue with
// any NaN last, and returns the survival percentage. Every sweep fills its
// list through this, so that all of them order (ties included) and count
// alike.
std::int32_t SortFinalValues(std::span<const double> finalValues, std::int32_t firstStartYear,
                             std::vector<PathOutcome>& outcomes);

// The same order and count for a list of records of any start years.
std::int32_t SortAndCountSurvival(std::vector<PathOutcome>& outcomes);

}  // namespace kestrum
