// The yearly step of path_simulation.h written once more over SIMD lanes,
// compiled for every x86 vector extension and chosen at run time (Highway's
// dynamic dispatch), so one binary uses AVX2 where the processor has it.
//
// Each lane must round exactly as SimulatePath does, so the code keeps to
// these rules:
//  - the same operations on the same operands in the same order; the build
//    forbids contraction into fused multiply-adds (-ffp-contract=off), and
//    nothing here calls MulAdd, an approximate reciprocal or a reduction;
//  - every branch of the step becomes a lane mask from the same comparison,
//    taking the branch's "else" side on a false mask, so NaN, which fails
//    every ordered comparison, takes the scalar path's side too;
//  - an assignment of 0 is a select of +0.0, as the scalar code stores;
//  - the year's own values (the five-year high, the stock growth, the bond
//    and margin factors) come from the helpers the yearly step calls.
// Lanes of years that no path may read, past the last readable year, run
// on neutral table entries and their results are never stored.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/consecutive_paths.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h re-includes this file once per target.
#include <hwy/highway.h>

#include "engine/consecutive_paths.h"

#ifndef KESTRUM_ENGINE_CONSECUTIVE_PATHS_SHARED
#define KESTRUM_ENGINE_CONSECUTIVE_PATHS_SHARED

#include <algorithm>
#include <cstddef>

namespace kestrum {
namespace {

// Paths run in vectors of at most kMaxLanes doubles (the width of
// AVX-512); the last vector reads up to kPathPadding - 1 years past its last
// path's.
constexpr int kMaxLanes = 8;
constexpr int kPathPadding = kMaxLanes;
constexpr int kYearTableSize = kLastReadableIndex + kPathPadding;
constexpr int kStateSize = kMaxConsecutivePaths + kPathPadding;

// Per-year values that do not depend on the plan, indexed by year.
struct YearTables {
  double price[kYearTableSize];
  double growth[kYearTableSize];
  double bondFactor[kYearTableSize];
  double consumerPrice[kYearTableSize];
  double nextConsumerPrice[kYearTableSize];
  double atFiveYearHigh[kYearTableSize];  // 1 or 0
};

constexpr YearTables BuildYearTables() {
  YearTables t{};
  for (int d = 0; d < kYearTableSize; ++d) {
    const bool playable = d < kLastReadableIndex;
    t.price[d] = playable ? kStockPrice[d] : 1;
    t.growth[d] = playable ? StockGrowth(d) : 1;
    t.bondFactor[d] = playable ? BondFactor(d) : 1;
    t.consumerPrice[d] = playable ? kConsumerPrice[d] : 1;
    t.nextConsumerPrice[d] = playable ? kConsumerPrice[d + 1] : 1;
    t.atFiveYearHigh[d] = playable && AtFiveYearHigh(d) ? 1 : 0;
  }
  return t;
}

// Worked out by the compiler with IEEE rounding, as the yearly step would.
constexpr YearTables kYearTables = BuildYearTables();

struct LaneJob {
  const PathPlan* plan;
  PathState start;
  const double* marginFactor;  // kYearTableSize entries, for this plan's premium
  int firstStartIndex;
  int pathCount;
  std::span<const int> checkpoints;
  std::span<double> netWorths;
};

}  // namespace
}  // namespace kestrum

#endif  // KESTRUM_ENGINE_CONSECUTIVE_PATHS_SHARED

HWY_BEFORE_NAMESPACE();
namespace kestrum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most kMaxLanes lanes on every target, so the padding above suffices.
using LaneTag = hn::CappedTag<double, kMaxLanes>;

using V = hn::Vec<LaneTag>;
using M = hn::Mask<LaneTag>;

struct LaneState {
  HWY_ALIGN double stocks[kStateSize];
  HWY_ALIGN double bonds[kStateSize];
  HWY_ALIGN double marginDebt[kStateSize];
  HWY_ALIGN double expenses[kStateSize];
};

struct Balances {
  V stocks, bonds, marginDebt, expenses;
};

// A year after its sell signal, the signal's actions and the half-stock
// ceiling, before its spending and markets.
struct MidYear {
  Balances balances;
  V nextExpenses;
  V halfStocks;
  M sellSignal;
};

HWY_INLINE Balances LoadBalances(const LaneState& state, size_t o) {
  const LaneTag d;
  return {hn::Load(d, state.stocks + o), hn::Load(d, state.bonds + o),
          hn::Load(d, state.marginDebt + o), hn::Load(d, state.expenses + o)};
}

HWY_INLINE void StoreBalances(const Balances& b, size_t o, LaneState& state) {
  const LaneTag d;
  hn::Store(b.stocks, d, state.stocks + o);
  hn::Store(b.bonds, d, state.bonds + o);
  hn::Store(b.marginDebt, d, state.marginDebt + o);
  hn::Store(b.expenses, d, state.expenses + o);
}

// Steps 1 to 4 of the yearly step for the lanes' years year, year + 1, ...
template <bool kSellAtHigh>
HWY_INLINE MidYear OpenYear(const LaneJob& job, Balances b, size_t year) {
  const LaneTag d;
  const PathPlan& plan = *job.plan;
  const V zero = hn::Zero(d);
  const V half = hn::Set(d, 0.5);

  M sellSignal;
  if constexpr (kSellAtHigh) {
    sellSignal = hn::Ne(hn::LoadU(d, kYearTables.atFiveYearHigh + year), zero);
  } else {
    const V netWorth = hn::Sub(hn::Add(b.stocks, b.bonds), b.marginDebt);
    sellSignal = hn::Le(hn::Div(b.expenses, netWorth), hn::Set(d, job.start.startRatio));
  }

  // Next year's spending depends on this year's alone; dividing early
  // overlaps the division with the rest of the year.
  const V nextExpenses =
      hn::Div(hn::Mul(b.expenses, hn::LoadU(d, kYearTables.nextConsumerPrice + year)),
              hn::LoadU(d, kYearTables.consumerPrice + year));

  if (plan.repayMargin) {
    const M repay = hn::And(sellSignal, hn::Ge(b.stocks, b.marginDebt));
    b.stocks = hn::IfThenElse(repay, hn::Sub(b.stocks, b.marginDebt), b.stocks);
    b.marginDebt = hn::IfThenZeroElse(repay, b.marginDebt);
  }
  if (plan.replenishBonds) {
    const V target = hn::Mul(hn::Set(d, plan.bondYears), b.expenses);
    const V need = hn::Sub(target, b.bonds);
    const M refill = hn::And(hn::And(sellSignal, hn::Lt(b.bonds, target)), hn::Ge(b.stocks, need));
    b.stocks = hn::IfThenElse(refill, hn::Sub(b.stocks, need), b.stocks);
    b.bonds = hn::IfThenElse(refill, target, b.bonds);
  }

  // The half-stock ceiling, as ApplyHalfStockCeiling. Where it does not
  // fire the holding is unchanged, so halving it again gives the same half.
  const V halfBefore = hn::Mul(b.stocks, half);
  const V debtAndSpending = hn::Add(b.marginDebt, b.expenses);
  const M ceiling = hn::And(hn::Ge(debtAndSpending, halfBefore), hn::Gt(b.stocks, zero));
  const V excess = hn::Sub(debtAndSpending, halfBefore);
  const V sale = hn::Add(excess, excess);
  b.stocks = hn::IfThenElse(ceiling, hn::Sub(b.stocks, sale), b.stocks);
  b.marginDebt = hn::IfThenElse(ceiling, hn::Sub(b.marginDebt, sale), b.marginDebt);
  return {b, nextExpenses, hn::Mul(b.stocks, half), sellSignal};
}

// Steps 5 and 6: this year's spending (from the bonds, else borrowed, else
// sold) and one year of markets.
HWY_INLINE Balances CloseYear(const LaneJob& job, const MidYear& y, size_t year) {
  const LaneTag d;
  Balances b = y.balances;
  const M fromBonds = hn::Ge(b.bonds, b.expenses);
  const V shortfall = hn::Sub(b.expenses, b.bonds);
  M keepStocks = fromBonds;
  if (job.plan->useMargin) {
    const V debtAfter = hn::Sub(hn::Add(b.marginDebt, b.expenses), b.bonds);
    const M borrow = hn::AndNot(hn::Or(fromBonds, y.sellSignal), hn::Le(debtAfter, y.halfStocks));
    b.marginDebt = hn::IfThenElse(borrow, hn::Add(b.marginDebt, shortfall), b.marginDebt);
    keepStocks = hn::Or(fromBonds, borrow);
  }
  b.stocks = hn::IfThenElse(keepStocks, b.stocks, hn::Sub(b.stocks, shortfall));
  b.bonds = hn::IfThenElseZero(fromBonds, hn::Sub(b.bonds, b.expenses));

  const V grown = hn::Mul(hn::Div(b.stocks, hn::LoadU(d, kYearTables.price + year)),
                          hn::LoadU(d, kYearTables.growth + year));
  b.stocks = hn::IfThenElse(hn::Ge(b.stocks, hn::Zero(d)), grown, b.stocks);
  b.bonds = hn::Mul(hn::LoadU(d, kYearTables.bondFactor + year), b.bonds);
  b.marginDebt = hn::Mul(hn::LoadU(d, job.marginFactor + year), b.marginDebt);
  b.expenses = y.nextExpenses;
  return b;
}

// Stores the net worths after checkpoint c's years of every path that may
// end there; the first activePaths lanes hold all of them.
void RecordNetWorths(const LaneJob& job, const LaneState& state, size_t activePaths, size_t c) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  HWY_ALIGN double netWorth[kStateSize];
  for (size_t o = 0; o < activePaths; o += lanes) {
    const Balances b = LoadBalances(state, o);
    hn::Store(hn::Sub(hn::Add(b.stocks, b.bonds), b.marginDebt), d, netWorth + o);
  }
  const int endable = kLastReadableIndex - job.checkpoints[c] - job.firstStartIndex + 1;
  const int stored = std::min(job.pathCount, endable);
  double* out = job.netWorths.data() + c * static_cast<size_t>(job.pathCount);
  for (int i = 0; i < stored; ++i) out[i] = netWorth[i];
}

template <bool kSellAtHigh>
void PlayLanes(const LaneJob& job) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  const size_t first = static_cast<size_t>(job.firstStartIndex);
  const size_t vectorCount = (static_cast<size_t>(job.pathCount) + lanes - 1) / lanes;
  const size_t checkpointCount = job.checkpoints.size();

  LaneState state;
  for (size_t i = 0; i < vectorCount * lanes; ++i) {
    state.stocks[i] = job.start.stocks;
    state.bonds[i] = job.start.bonds;
    state.marginDebt[i] = job.start.marginDebt;
    state.expenses[i] = job.start.expenses;
  }

  size_t c = 0;
  for (int k = 0; c < checkpointCount; ++k) {
    // A vector runs while one of its paths can still reach the next
    // checkpoint.
    const int lastStart = kLastReadableIndex - job.checkpoints[c];
    const size_t activeVectors =
        lastStart < job.firstStartIndex
            ? 0
            : std::min(vectorCount,
                       static_cast<size_t>(lastStart - job.firstStartIndex) / lanes + 1);
    while (c < checkpointCount && job.checkpoints[c] <= k) {
      RecordNetWorths(job, state, activeVectors * lanes, c++);
    }
    if (c == checkpointCount || activeVectors == 0) continue;

    // Vector o plays the years first + o + k, first + o + 1 + k, ... The
    // vectors are independent; opening one vector's year before closing the
    // previous one's puts independent work side by side for the processor,
    // so that each one's chain of divisions overlaps the other's.
    const size_t yearOffset = first + static_cast<size_t>(k);
    MidYear open = OpenYear<kSellAtHigh>(job, LoadBalances(state, 0), yearOffset);
    for (size_t o = lanes; o < activeVectors * lanes; o += lanes) {
      const MidYear next = OpenYear<kSellAtHigh>(job, LoadBalances(state, o), yearOffset + o);
      StoreBalances(CloseYear(job, open, yearOffset + o - lanes), o - lanes, state);
      open = next;
    }
    const size_t last = (activeVectors - 1) * lanes;
    StoreBalances(CloseYear(job, open, yearOffset + last), last, state);
  }
}

void PlayConsecutivePaths(const LaneJob& job) {
  if (job.plan->sellAtHigh) {
    PlayLanes<true>(job);
  } else {
    PlayLanes<false>(job);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kestrum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kestrum {

HWY_EXPORT(PlayConsecutivePaths);

void SimulateConsecutivePaths(double initialFunds, double annualExpenses, const PathPlan& plan,
                              int firstStartIndex, int pathCount, std::span<const int> checkpoints,
                              std::span<double> netWorths) {
  if (pathCount <= 0 || checkpoints.empty()) return;
  double marginFactor[kYearTableSize];
  for (int d = 0; d < kYearTableSize; ++d) {
    marginFactor[d] = d < kLastReadableIndex ? MarginFactor(plan.marginPremium, d) : 1;
  }
  const LaneJob job{&plan,        StartPath(initialFunds, plan.bondYears, annualExpenses),
                    marginFactor, firstStartIndex,
                    pathCount,    checkpoints,
                    netWorths};
  HWY_DYNAMIC_DISPATCH(PlayConsecutivePaths)(job);
}

}  // namespace kestrum
#endif  // HWY_ONCE
