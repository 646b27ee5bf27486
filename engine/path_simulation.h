// One retirement path: a stock holding, a bond reserve and margin debt
// played forward year by year through the market history. The yearly step
// is exposed on its own so that a year-by-year trace runs the same rules as
// SimulatePath instead of a copy of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "market_history.h"
#include "precondition.h"

namespace kestrum {

// How a flow's amount changes from year to year.
enum class FlowGrowth {
  Prices,           // in start-year dollars: follows the price level from the path's start
  Fixed,            // the nominal amount, never adjusted
  FixedThenPrices,  // nominal in its first paid year, then follows the price level
};

// Other income or spending that a plan year pays, besides the expenses.
struct Flow {
  double amount = 0;                       // dollars a year: income above zero, spending below
  std::int32_t firstYear = 1;              // plan year: 1 is a path's first simulated year
  std::optional<std::int32_t> lastYear{};  // none: to the path's end
  FlowGrowth growth = FlowGrowth::Prices;
  std::string name{};  // may be empty

  bool PaidIn(std::int32_t planYear) const {
    return planYear >= firstYear && (!lastYear || planYear <= *lastYear);
  }
  // Whether the amount follows prices at the end of this plan year.
  bool GrowsAfter(std::int32_t planYear) const {
    return growth == FlowGrowth::Prices ||
           (growth == FlowGrowth::FixedThenPrices && planYear >= firstYear);
  }
};

inline constexpr int kMaxFlows = 16;

// The whole plan of one path, fixed for all its years.
struct PathPlan {
  double initialFunds = 0;    // net worth at the start, > 0
  double bondYears = 0;       // the reserve in years of the withdrawal, >= 0
  double annualExpenses = 0;  // the first year's spending, > 0
  bool useMargin = false;
  double marginPremium = 0;  // percentage points over the one-year rate, >= 0
  bool replenishBonds = false;
  bool repayMargin = false;
  bool sellAtHigh = false;    // the sell signal: five-year high, else keep-pace
  std::vector<Flow> flows{};  // at most kMaxFlows; their amounts add up in this order
  double feePercent = 0;      // a yearly cost of the stock holding, 0 <= fee < 100
};

// A plan without flows or a fee, whose years are played as they always were.
inline bool IsPlainPlan(const PathPlan& plan) { return plan.flows.empty() && plan.feePercent == 0; }

// Balances of one path between years, in nominal dollars. Small enough for
// the compiler to keep in registers through a path's years.
struct PathState {
  double stocks = 0;
  double bonds = 0;
  double marginDebt = 0;      // negative when it is a credit
  double expenses = 0;        // this year's spending
  double startRatio = 0;      // first year's withdrawal over the initial funds
  std::int32_t planYear = 1;  // the plan year played next, counted with flows
};

// Each flow's amount in the year played next, signed as the plan's, kept
// beside the balances of a plan with flows.
struct FlowAmounts {
  std::array<double, kMaxFlows> amount{};
};

// The amounts of the first year: those the plan states.
// Precondition, checked in every build: at most kMaxFlows flows.
inline FlowAmounts StartFlows(const PathPlan& plan) {
  KESTRUM_PRECONDITION(plan.flows.size() <= kMaxFlows);
  FlowAmounts amounts;
  for (std::size_t f = 0; f < plan.flows.size(); ++f) amounts.amount[f] = plan.flows[f].amount;
  return amounts;
}

// The other income of the plan year: the amounts of the flows paid in it,
// added in the plan's order from 0.0 (exactly 0.0 without any).
inline double FlowIncome(const PathPlan& plan, const FlowAmounts& amounts, std::int32_t planYear) {
  double income = 0.0;
  for (std::size_t f = 0; f < plan.flows.size(); ++f) {
    if (plan.flows[f].PaidIn(planYear)) income = income + amounts.amount[f];
  }
  return income;
}

// The balances before the first simulated year. The reserve and the
// keep-pace ratio measure the first year's withdrawal, what the expenses
// leave after that year's other income.
// Precondition, checked in every build: at most kMaxFlows flows.
inline PathState StartPath(const PathPlan& plan) {
  KESTRUM_PRECONDITION(plan.flows.size() <= kMaxFlows);
  PathState s;
  s.expenses = plan.annualExpenses;
  // The stated amounts, as FlowIncome adds them in the first year.
  double income = 0.0;
  for (const Flow& flow : plan.flows) {
    if (flow.PaidIn(1)) income = income + flow.amount;
  }
  const double withdrawal = s.expenses - income;
  // Income that covers the first year needs no reserve.
  s.bonds = withdrawal <= 0 ? 0 : plan.bondYears * withdrawal;
  if (s.bonds > plan.initialFunds) s.bonds = plan.initialFunds;
  s.stocks = plan.initialFunds - s.bonds;
  s.startRatio = withdrawal / plan.initialFunds;
  s.marginDebt = 0;
  return s;
}

constexpr double NetWorth(const PathState& s) { return (s.stocks + s.bonds) - s.marginDebt; }

// The ceiling sells stock to repay debt until debt plus this year's
// withdrawal is half the holding. The sale raises exactly what it repays
// (twice the excess over the half), so it moves money between balances and
// never changes the net worth. The debt is then set from the reduced half
// rather than lowered by the sale: equal in exact arithmetic, but it leaves
// debt plus withdrawal on the half to the last bit, so the borrowing test
// that follows meets an exact tie instead of one decided by rounding, which
// would depend on the size of the amounts. Returns half the holding as it
// then stands, the limit for this year's borrowing.
constexpr double ApplyHalfStockCeiling(PathState& s, double withdrawal) {
  double halfStocks = s.stocks * 0.5;
  if (s.marginDebt + withdrawal >= halfStocks && s.stocks > 0) {
    const double excess = (s.marginDebt + withdrawal) - halfStocks;
    s.stocks = s.stocks - (excess + excess);
    halfStocks = s.stocks * 0.5;
    s.marginDebt = halfStocks - withdrawal;
  }
  return halfStocks;
}

// A shortfall may be borrowed while the debt after it stays within half the
// holding. Written as debt - bonds <= half - withdrawal, the side the
// ceiling has just set, so that a debt the ceiling left on the limit ties
// exactly and borrows.
constexpr bool WithinHalfStocks(const PathState& s, double halfStocks, double withdrawal) {
  return s.marginDebt - s.bonds <= halfStocks - withdrawal;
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

// What is left of a grown holding after the year's fee: exactly 1 without
// a fee.
inline double FeeFactor(double feePercent) { return (0 - feePercent) * 0.01 + 1; }

// An amount that follows the price level from year d to the next, as the
// expenses do.
inline double FollowPrices(const MarketHistory& history, double amount, int d) {
  return (amount * history.ConsumerPrice(d + 1)) / history.ConsumerPrice(d);
}

struct PlayedYear {
  bool sellSignal = false;
  double income = 0;      // the flows paid this year
  double withdrawal = 0;  // the expenses less that income
};

// Plays the year at series index d (0 <= d < LastReadableIndex()) as the
// path's plan year s.planYear: signal, rebalancing, the half-stock ceiling,
// this year's withdrawal, one year of markets and the fee, then the
// expenses and the flows follow prices. Every formula keeps the order of
// operations it is written in; the results are compared to the last bit.
// A plan without flows or a fee (kFlows false) skips what only they need,
// with the same results: the withdrawal is then the expenses to the bit.
template <bool kFlows>
inline PlayedYear SimulateYearOf(const MarketHistory& history, PathState& s, FlowAmounts* flows,
                                 const PathPlan& plan, int d) {
  PlayedYear played;
  if constexpr (kFlows) played.income = FlowIncome(plan, *flows, s.planYear);
  const double w = kFlows ? s.expenses - played.income : s.expenses;
  played.withdrawal = w;

  bool sellSignal;
  if (plan.sellAtHigh) {
    sellSignal = AtFiveYearHigh(history, d);
  } else {
    // A negative net worth gives a negative share and so a signal; a net
    // worth of zero gives +inf and none.
    const double netWorth = (s.stocks + s.bonds) - s.marginDebt;
    sellSignal = w / netWorth <= s.startRatio;
  }
  played.sellSignal = sellSignal;

  if (sellSignal) {
    if (plan.repayMargin && s.stocks >= s.marginDebt) {
      s.stocks = s.stocks - s.marginDebt;
      s.marginDebt = 0;
    }
    if (plan.replenishBonds) {
      const double target = plan.bondYears * w;
      if (s.bonds < target) {
        const double need = target - s.bonds;
        if (s.stocks >= need) {
          s.stocks = s.stocks - need;
          s.bonds = target;
        }
      }
    }
  }

  const double halfStocks = ApplyHalfStockCeiling(s, w);

  if (kFlows && w <= 0) {
    // Income covers the year: the surplus buys stocks.
    s.stocks = s.stocks - w;
  } else if (s.bonds >= w) {
    s.bonds = s.bonds - w;
  } else {
    const double shortfall = w - s.bonds;
    if (plan.useMargin && !sellSignal && WithinHalfStocks(s, halfStocks, w)) {
      s.marginDebt = s.marginDebt + shortfall;
    } else {
      s.stocks = s.stocks - shortfall;
    }
    s.bonds = 0;
  }

  if (s.stocks >= 0) {
    s.stocks = (s.stocks / history.StockPrice(d)) * StockGrowth(history, d);
    if constexpr (kFlows) s.stocks = s.stocks * FeeFactor(plan.feePercent);
  }
  s.bonds = BondFactor(history, d) * s.bonds;
  s.marginDebt = MarginFactor(history, plan.marginPremium, d) * s.marginDebt;
  s.expenses = FollowPrices(history, s.expenses, d);
  if constexpr (kFlows) {
    for (std::size_t f = 0; f < plan.flows.size(); ++f) {
      if (plan.flows[f].GrowsAfter(s.planYear)) {
        flows->amount[f] = FollowPrices(history, flows->amount[f], d);
      }
    }
  }
  // Only the flows read the plan year.
  if constexpr (kFlows) ++s.planYear;
  return played;
}

// flows: the amounts of the year played, from StartFlows of the plan,
// moved on to the next year's.
inline PlayedYear SimulateYear(const MarketHistory& history, PathState& s, FlowAmounts& flows,
                               const PathPlan& plan, int d) {
  return IsPlainPlan(plan) ? SimulateYearOf<false>(history, s, nullptr, plan, d)
                           : SimulateYearOf<true>(history, s, &flows, plan, d);
}

// The same for a plan without flows or a fee (checked in every build).
inline PlayedYear SimulateYear(const MarketHistory& history, PathState& s, const PathPlan& plan,
                               int d) {
  KESTRUM_PRECONDITION(IsPlainPlan(plan));
  return SimulateYearOf<false>(history, s, nullptr, plan, d);
}

// The net worth after the years startIndex to endIndex - 1 of the history.
// Preconditions: startIndex >= 0, endIndex <= history.LastReadableIndex(),
// funds and expenses > 0, bond years and premium >= 0, at most kMaxFlows
// flows (checked in every build), a fee from 0 to below 100.
double SimulatePath(const MarketHistory& history, const PathPlan& plan, int startIndex,
                    int endIndex);

// The same for a plan without flows or a fee, given as its values in their
// order.
double SimulatePath(const MarketHistory& history, double initialFunds, double bondYears,
                    double annualExpenses, int startIndex, int endIndex, bool useMargin,
                    double marginPremium, bool replenishBonds, bool repayMargin, bool sellAtHigh);

}  // namespace kestrum
