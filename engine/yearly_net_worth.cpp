/*
 * Runs the horizon sweep for one horizon, with paths attached to receive the yearly net worths.
 */
#include "yearly_net_worth.h"

#include "horizon_sweep.h"
#include "precondition.h"

namespace kestrum {

void SweepYearlyNetWorths(const MarketHistory& history, double initialFunds, double bondYears,
                          double annualExpenses, std::int32_t earliestIndex, std::int32_t horizon,
                          bool useMargin, double marginPremium, bool replenishBonds,
                          bool repayMargin, bool sellAtHigh, YearlyNetWorths& paths) {
  // The upper bound comes from the history itself; zero is allowed and records just the initial
  // funds, one value per path.
  KESTRUM_PRECONDITION(horizon >= 0 && horizon <= history.LastReadableIndex());
  SweepHorizons(history, initialFunds, bondYears, annualExpenses, earliestIndex, useMargin,
                marginPremium, replenishBonds, repayMargin, sellAtHigh, {}, horizon, &paths);
}

}  // namespace kestrum
