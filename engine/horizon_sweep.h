// The sweeps of several horizons from one run of each start year, and a
// chart's yearly net worths from the same run: a path's years do not
// depend on where it ends, so the paths that serve the longest horizon
// serve the shorter ones on the way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "market_history.h"
#include "path_simulation.h"
#include "start_year_sweep.h"
#include "yearly_net_worth.h"

namespace kestrum {

struct HorizonOutcomes {
  std::int32_t horizon = 0;  // years per path, set by the caller
  // As SweepStartYears returns and leaves them for this horizon.
  std::int32_t survivalPercent = 0;
  std::vector<PathOutcome> outcomes;
};

// Fills every entry of horizons as SweepStartYears would for its horizon,
// record for record and bit for bit, and, when yearly is not null, fills
// it as SweepYearlyNetWorths would for yearlyHorizon; all from one run of
// each start year.
//
// Preconditions, checked in every build: earliestIndex >= 0, every horizon
// >= 0, and with yearly, yearlyHorizon from 0 to
// history.LastReadableIndex().
void SweepHorizons(const MarketHistory& history, const PathPlan& plan, std::int32_t earliestIndex,
                   std::span<HorizonOutcomes> horizons, std::int32_t yearlyHorizon = 0,
                   YearlyNetWorths* yearly = nullptr);

}  // namespace kestrum
