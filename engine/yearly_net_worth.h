// Every start year's net worth year by year over one horizon: the sweep's
// paths with each year's end recorded, for a chart of all of them. The
// years are played by the same vectorized yearly step as SweepStartYears,
// so each path's last point is that start year's outcome to the last bit.
#pragma once

#include <cstdint>
#include <vector>

#include "market_history.h"
#include "path_simulation.h"

namespace kestrum {

struct YearlyNetWorths {
  std::int32_t firstStartYear = 0;
  std::int32_t horizon = 0;
  std::int32_t pathCount = 0;
  // Year-major: the net worth of path i (start year firstStartYear + i)
  // after k years, k from 0 (the initial funds) to horizon, is at
  // k * pathCount + i.
  std::vector<double> netWorths;

  double At(std::int32_t path, std::int32_t years) const {
    return netWorths[static_cast<std::size_t>(years) * static_cast<std::size_t>(pathCount) +
                     static_cast<std::size_t>(path)];
  }
  std::int32_t StartYear(std::int32_t path) const { return firstStartYear + path; }
};

// Replaces paths by every admissible start year's yearly net worth of the
// plan; no paths when no start year is admissible.
// Preconditions, checked in every build: earliestIndex >= 0, horizon from 0
// to history.LastReadableIndex().
void SweepYearlyNetWorths(const MarketHistory& history, const PathPlan& plan,
                          std::int32_t earliestIndex, std::int32_t horizon, YearlyNetWorths& paths);

}  // namespace kestrum
