// One retirement path: a stock holding, a bond reserve and margin debt
// played forward year by year through the market history. The yearly step
// is exposed on its own so that a year-by-year trace runs the same rules as
// SimulatePath instead of a copy of them.
#pragma once

#include "market_history.h"

namespace kestrum {

// The whole plan of one path, fixed for all its years.
struct PathPlan {
  double initialFunds = 0;    // net worth at the start, > 0
  double bondYears = 0;       // the reserve in years of expenses, >= 0
  double annualExpenses = 0;  // the first year's spending, > 0
  bool useMargin = false;
  double marginPremium = 0;  // percentage points over the one-year rate, >= 0
  bool replenishBonds = false;
  bool repayMargin = false;
  bool sellAtHigh = false;  // the sell signal: five-year high, else keep-pace
};

// Balances of one path between years, in nominal dollars.
struct PathState {
  double stocks = 0;
  double bonds = 0;
  double marginDebt = 0;  // negative when it is a credit
  double expenses = 0;    // this year's spending
  double startRatio = 0;  // first year's spending over the initial funds
};

// The balances before the first simulated year.
constexpr PathState StartPath(const PathPlan& plan) {
  PathState s;
  s.bonds = plan.bondYears * plan.annualExpenses;
  if (s.bonds > plan.initialFunds) s.bonds = plan.initialFunds;
  s.stocks = plan.initialFunds - s.bonds;
  s.startRatio = plan.annualExpenses / plan.initialFunds;
  s.marginDebt = 0;
  s.expenses = plan.annualExpenses;
  return s;
}

constexpr double NetWorth(const PathState& s) { return (s.stocks + s.bonds) - s.marginDebt; }

// The ceiling sells stock to repay debt until debt plus this year's spending
// is half the holding. The sale raises exactly what it repays (twice the
// excess over the half), so it moves money between balances and never
// changes the net worth. The debt is then set from the reduced half rather
// than lowered by the sale: equal in exact arithmetic, but it leaves debt
// plus spending on the half to the last bit, so the borrowing test that
// follows meets an exact tie instead of one decided by rounding, which
// would depend on the size of the amounts. Returns half the holding as it
// then stands, the limit for this year's borrowing.
constexpr double ApplyHalfStockCeiling(PathState& s) {
  double halfStocks = s.stocks * 0.5;
  if (s.marginDebt + s.expenses >= halfStocks && s.stocks > 0) {
    const double excess = (s.marginDebt + s.expenses) - halfStocks;
    s.stocks = s.stocks - (excess + excess);
    halfStocks = s.stocks * 0.5;
    s.marginDebt = halfStocks - s.expenses;
  }
  return halfStocks;
}

// A shortfall may be borrowed while the debt after it stays within half the
// holding. Written as debt - bonds <= half - spending, the side the ceiling
// has just set, so that a debt the ceiling left on the limit ties exactly
// and borrows.
constexpr bool WithinHalfStocks(const PathState& s, double halfStocks) {
  return s.marginDebt - s.bonds <= halfStocks - s.expenses;
}

// What year d contributes whatever the balances are. The yearly step and
// the history's year facts, which the vectorized sweep reads for all its
// lanes, both go through these, so they round alike.

// This year's price is at least every price of the up to five years before
// it (a tie counts as a high).
inline bool AtFiveYearHigh(const MarketHistory& history, int d) {
  double windowHigh = history.StockPrice(d);
  for (int i = d - 5 < 0 ? 0 : d - 5; i < d; ++i) {
    if (windowHigh < history.StockPrice(i)) windowHigh = history.StockPrice(i);
  }
  return !(history.StockPrice(d) < windowHigh);
}

// Next year's price plus this year's dividend: the stock holding grows by
// this over this year's price.
inline double StockGrowth(const MarketHistory& history, int d) {
  return history.StockPrice(d + 1) + history.Dividend(d);
}

inline double BondFactor(const MarketHistory& history, int d) {
  return history.OneYearRate(d) * 0.01 + 1;
}

inline double MarginFactor(const MarketHistory& history, double marginPremium, int d) {
  return (marginPremium + history.OneYearRate(d)) * 0.01 + 1;
}

// Plays the year at series index d (0 <= d < LastReadableIndex()): signal,
// rebalancing, the half-stock ceiling, this year's spending, then one year
// of markets. Every formula keeps the order of operations it is written in;
// the results are compared to the last bit. Returns whether the sell signal
// was on.
inline bool SimulateYear(const MarketHistory& history, PathState& s, const PathPlan& plan, int d) {
  bool sellSignal;
  if (plan.sellAtHigh) {
    sellSignal = AtFiveYearHigh(history, d);
  } else {
    // A negative net worth gives a negative share and so a signal; a net
    // worth of zero gives +inf and none.
    const double netWorth = (s.stocks + s.bonds) - s.marginDebt;
    sellSignal = s.expenses / netWorth <= s.startRatio;
  }

  if (sellSignal) {
    if (plan.repayMargin && s.stocks >= s.marginDebt) {
      s.stocks = s.stocks - s.marginDebt;
      s.marginDebt = 0;
    }
    if (plan.replenishBonds) {
      const double target = plan.bondYears * s.expenses;
      if (s.bonds < target) {
        const double need = target - s.bonds;
        if (s.stocks >= need) {
          s.stocks = s.stocks - need;
          s.bonds = target;
        }
      }
    }
  }

  const double halfStocks = ApplyHalfStockCeiling(s);

  if (s.bonds >= s.expenses) {
    s.bonds = s.bonds - s.expenses;
  } else {
    const double shortfall = s.expenses - s.bonds;
    if (plan.useMargin && !sellSignal && WithinHalfStocks(s, halfStocks)) {
      s.marginDebt = s.marginDebt + shortfall;
    } else {
      s.stocks = s.stocks - shortfall;
    }
    s.bonds = 0;
  }

  if (s.stocks >= 0) {
    s.stocks = (s.stocks / history.StockPrice(d)) * StockGrowth(history, d);
  }
  s.bonds = BondFactor(history, d) * s.bonds;
  s.marginDebt = MarginFactor(history, plan.marginPremium, d) * s.marginDebt;
  s.expenses = (s.expenses * history.ConsumerPrice(d + 1)) / history.ConsumerPrice(d);
  return sellSignal;
}

// The net worth after the years startIndex to endIndex - 1 of the history.
// Preconditions: startIndex >= 0, endIndex <= history.LastReadableIndex(),
// funds and expenses > 0, bond years and premium >= 0.
double SimulatePath(const MarketHistory& history, const PathPlan& plan, int startIndex,
                    int endIndex);

// The same for a plan given as its values in their order.
double SimulatePath(const MarketHistory& history, double initialFunds, double bondYears,
                    double annualExpenses, int startIndex, int endIndex, bool useMargin,
                    double marginPremium, bool replenishBonds, bool repayMargin, bool sellAtHigh);

}  // namespace kestrum
