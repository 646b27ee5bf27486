/*
 * Checks the horizon, then leaves the yearly paths to the horizon sweep, handing it the caller's
 * struct to fill.
 */
#include "yearly_net_worth.h"

#include "horizon_sweep.h"
#include "precondition.h"

namespace kestrum {

void SweepYearlyNetWorths(const MarketHistory& history, const PathPlan& plan,
                          std::int32_t earliestIndex, std::int32_t horizon,
                          YearlyNetWorths& paths) {
  // Zero is allowed: each path then holds one point, its initial funds.
  KESTRUM_PRECONDITION(horizon >= 0 && horizon <= history.LastReadableIndex());
  SweepHorizons(history, plan, earliestIndex, {}, horizon, &paths);
}

}  // namespace kestrum
