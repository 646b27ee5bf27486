// The yearly step of path_simulation.h written once more over SIMD lanes,
// compiled for every x86 vector extension and chosen at run time (Highway's
// dynamic dispatch), so one binary uses AVX2 where the processor has it.
//
// Each lane must round exactly as SimulatePath does, so the code keeps to
// these rules:
//  - the same operations on the same operands in the same order; the build
//    forbids contraction into fused multiply-adds (-ffp-contract=off), and
//    nothing here calls MulAdd, an approximate reciprocal or a reduction;
//    on every x86 target Highway's Div is the IEEE division instruction;
//  - every branch of the step becomes a lane mask from the same comparison,
//    taking the branch's "else" side on a false mask, so NaN, which fails
//    every ordered comparison, takes the scalar path's side too;
//  - an assignment of 0 is a select of +0.0, as the scalar code stores, and
//    an amount moved in some lanes only is subtracted as +0.0 in the others,
//    which leaves every double unchanged;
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
#include <bit>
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
  double atFiveYearHigh[kYearTableSize];  // a lane mask: all bits set, or none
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
    t.atFiveYearHigh[d] = std::bit_cast<double>(playable && AtFiveYearHigh(d) ? ~0ull : 0ull);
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

// A year's opening balances with its sell signal.
struct SignaledYear {
  Balances balances;
  M sellSignal;
};

// What a year needs besides the balances. PlayLanes holds it in a local:
// a vector store may alias any memory, so rules read through the job would
// be read again after every store.
struct YearRules {
  V startRatio;
  V bondYears;
  const double* marginFactor;
  bool repayMargin;
  bool replenishBonds;
  bool useMargin;
};

// The yearly step in three parts, each for the lanes at offset o, whose
// years are year, year + 1, ... Each part stores what it finishes, so that
// little is carried from one part to the next.
//
// First the sell signal (the five-year high is tabled) and next year's
// spending, which depends on this year's alone.
template <bool kSellAtHigh>
HWY_INLINE SignaledYear SignalYear(const YearRules& rules, LaneState& state, size_t o,
                                   size_t year) {
  const LaneTag d;
  const Balances b{hn::Load(d, state.stocks + o), hn::Load(d, state.bonds + o),
                   hn::Load(d, state.marginDebt + o), hn::Load(d, state.expenses + o)};
  M sellSignal;
  if constexpr (kSellAtHigh) {
    sellSignal = hn::MaskFromVec(hn::LoadU(d, kYearTables.atFiveYearHigh + year));
  } else {
    const V netWorth = hn::Sub(hn::Add(b.stocks, b.bonds), b.marginDebt);
    sellSignal = hn::Le(hn::Div(b.expenses, netWorth), rules.startRatio);
  }
  const V nextExpenses =
      hn::Div(hn::Mul(b.expenses, hn::LoadU(d, kYearTables.nextConsumerPrice + year)),
              hn::LoadU(d, kYearTables.consumerPrice + year));
  hn::Store(nextExpenses, d, state.expenses + o);
  return {b, sellSignal};
}

// Then the signal's actions, the half-stock ceiling and this year's
// spending, and the year's interest on bonds and margin. Returns the stock
// holding before the year's markets.
//
// Where a step moves an amount only in some lanes, the others subtract
// +0.0 instead, which leaves every double as it is, -0.0 and NaN included.
HWY_INLINE V SpendYear(const YearRules& rules, LaneState& state, size_t o, size_t year,
                       const SignaledYear& y) {
  const LaneTag d;
  const V zero = hn::Zero(d);
  const V half = hn::Set(d, 0.5);
  Balances b = y.balances;

  if (rules.repayMargin) {
    const M repay = hn::And(y.sellSignal, hn::Ge(b.stocks, b.marginDebt));
    b.stocks = hn::Sub(b.stocks, hn::IfThenElseZero(repay, b.marginDebt));
    b.marginDebt = hn::IfThenZeroElse(repay, b.marginDebt);
  }
  if (rules.replenishBonds) {
    const V target = hn::Mul(rules.bondYears, b.expenses);
    const V need = hn::Sub(target, b.bonds);
    const M refill =
        hn::And(hn::And(y.sellSignal, hn::Lt(b.bonds, target)), hn::Ge(b.stocks, need));
    b.stocks = hn::Sub(b.stocks, hn::IfThenElseZero(refill, need));
    b.bonds = hn::IfThenElse(refill, target, b.bonds);
  }

  // The half-stock ceiling, as ApplyHalfStockCeiling. Where it does not
  // fire the holding is unchanged, so halving it again gives the same half.
  const V halfBefore = hn::Mul(b.stocks, half);
  const V debtAndSpending = hn::Add(b.marginDebt, b.expenses);
  const M ceiling = hn::And(hn::Ge(debtAndSpending, halfBefore), hn::Gt(b.stocks, zero));
  const V excess = hn::Sub(debtAndSpending, halfBefore);
  b.stocks = hn::Sub(b.stocks, hn::IfThenElseZero(ceiling, hn::Add(excess, excess)));
  const V halfStocks = hn::Mul(b.stocks, half);
  b.marginDebt = hn::IfThenElse(ceiling, hn::Sub(halfStocks, b.expenses), b.marginDebt);

  // From the bonds, else borrowed, else sold.
  const M fromBonds = hn::Ge(b.bonds, b.expenses);
  const V shortfall = hn::Sub(b.expenses, b.bonds);
  M keepStocks = fromBonds;
  if (rules.useMargin) {
    // As WithinHalfStocks.
    const M within = hn::Le(hn::Sub(b.marginDebt, b.bonds), hn::Sub(halfStocks, b.expenses));
    const M borrow = hn::AndNot(hn::Or(fromBonds, y.sellSignal), within);
    b.marginDebt = hn::IfThenElse(borrow, hn::Add(b.marginDebt, shortfall), b.marginDebt);
    keepStocks = hn::Or(fromBonds, borrow);
  }
  b.stocks = hn::Sub(b.stocks, hn::IfThenZeroElse(keepStocks, shortfall));
  b.bonds = hn::IfThenElseZero(fromBonds, hn::Sub(b.bonds, b.expenses));

  hn::Store(hn::Mul(hn::LoadU(d, kYearTables.bondFactor + year), b.bonds), d, state.bonds + o);
  hn::Store(hn::Mul(hn::LoadU(d, rules.marginFactor + year), b.marginDebt), d,
            state.marginDebt + o);
  return b.stocks;
}

// Last the stock holding's year of markets, a negative one unchanged.
HWY_INLINE void GrowYear(LaneState& state, size_t o, size_t year, V stocks) {
  const LaneTag d;
  const V grown = hn::Mul(hn::Div(stocks, hn::LoadU(d, kYearTables.price + year)),
                          hn::LoadU(d, kYearTables.growth + year));
  hn::Store(hn::IfThenElse(hn::Ge(stocks, hn::Zero(d)), grown, stocks), d, state.stocks + o);
}

// Stores the net worths after checkpoint c's years of every path that may
// end there; the first activePaths lanes hold all of them.
void RecordNetWorths(const LaneJob& job, const LaneState& state, size_t activePaths, size_t c) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  HWY_ALIGN double netWorth[kStateSize];
  for (size_t o = 0; o < activePaths; o += lanes) {
    const V stocks = hn::Load(d, state.stocks + o);
    const V bonds = hn::Load(d, state.bonds + o);
    const V marginDebt = hn::Load(d, state.marginDebt + o);
    hn::Store(hn::Sub(hn::Add(stocks, bonds), marginDebt), d, netWorth + o);
  }
  const int endable = kLastReadableIndex - job.checkpoints[c] - job.firstStartIndex + 1;
  const int stored = std::min(job.pathCount, endable);
  double* out = job.netWorths.data() + c * static_cast<size_t>(job.pathCount);
  for (int i = 0; i < stored; ++i) out[i] = netWorth[i];
}

// One step of the pipeline below: the signal of one vector's year, the
// spending of the year signaled in the step before and the markets of the
// year spent in the step before that. Vector o's year in a row is row + o.
template <bool kSellAtHigh>
HWY_INLINE void PipelineStep(const YearRules& rules, LaneState& state, size_t signalOffset,
                             size_t signalRow, size_t spendOffset, size_t spendRow,
                             size_t growOffset, size_t growRow, SignaledYear& signaled, V& spent) {
  const SignaledYear next =
      SignalYear<kSellAtHigh>(rules, state, signalOffset, signalRow + signalOffset);
  const V nextSpent = SpendYear(rules, state, spendOffset, spendRow + spendOffset, signaled);
  GrowYear(state, growOffset, growRow + growOffset, spent);
  signaled = next;
  spent = nextSpent;
}

// Plays `years` years of the first vectorCount vectors: vector o (an offset
// in lanes) plays the years firstRow + o, firstRow + o + 1, ..., the years
// of its first path.
//
// The vectors are independent, and each part of a year waits on a division
// of the part before. So the loop is a software pipeline: the signal of
// one vector, the spending of the vector before and the markets of the one
// before that side by side, three independent chains for the processor to
// overlap; it runs on from one year to the next without draining. A
// vector's next year comes vectorCount >= 3 steps later, after all its
// balances are stored.
template <bool kSellAtHigh>
void PlayYears(const YearRules& rules, LaneState& state, size_t firstRow, size_t vectorCount,
               size_t years) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  const size_t end = vectorCount * lanes;
  const size_t lastRow = firstRow + years - 1;
  if (vectorCount < 3) {
    for (size_t row = firstRow; row <= lastRow; ++row) {
      for (size_t o = 0; o < end; o += lanes) {
        const SignaledYear signaled = SignalYear<kSellAtHigh>(rules, state, o, row + o);
        GrowYear(state, o, row + o, SpendYear(rules, state, o, row + o, signaled));
      }
    }
    return;
  }

  SignaledYear signaled = SignalYear<kSellAtHigh>(rules, state, 0, firstRow);
  const SignaledYear second = SignalYear<kSellAtHigh>(rules, state, lanes, firstRow + lanes);
  V spent = SpendYear(rules, state, 0, firstRow, signaled);
  signaled = second;
  for (size_t row = firstRow;; ++row) {
    for (size_t o = 2 * lanes; o < end; o += lanes) {
      PipelineStep<kSellAtHigh>(rules, state, o, row, o - lanes, row, o - 2 * lanes, row, signaled,
                                spent);
    }
    if (row == lastRow) break;
    // The next year's first two vectors start while this year's last two
    // finish.
    PipelineStep<kSellAtHigh>(rules, state, 0, row + 1, end - lanes, row, end - 2 * lanes, row,
                              signaled, spent);
    PipelineStep<kSellAtHigh>(rules, state, lanes, row + 1, 0, row + 1, end - lanes, row, signaled,
                              spent);
  }
  const V lastSpent = SpendYear(rules, state, end - lanes, lastRow + end - lanes, signaled);
  GrowYear(state, end - 2 * lanes, lastRow + end - 2 * lanes, spent);
  GrowYear(state, end - lanes, lastRow + end - lanes, lastSpent);
}

template <bool kSellAtHigh>
void PlayLanes(const LaneJob& job) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  const size_t vectorCount = (static_cast<size_t>(job.pathCount) + lanes - 1) / lanes;
  const size_t checkpointCount = job.checkpoints.size();
  const PathPlan& plan = *job.plan;
  const YearRules rules{hn::Set(d, job.start.startRatio),
                        hn::Set(d, plan.bondYears),
                        job.marginFactor,
                        plan.repayMargin,
                        plan.replenishBonds,
                        plan.useMargin};

  LaneState state;
  for (size_t i = 0; i < vectorCount * lanes; ++i) {
    state.stocks[i] = job.start.stocks;
    state.bonds[i] = job.start.bonds;
    state.marginDebt[i] = job.start.marginDebt;
    state.expenses[i] = job.start.expenses;
  }

  // Years played so far; between checkpoints, the vectors with a path that
  // can reach the next one play on.
  int k = 0;
  for (size_t c = 0; c < checkpointCount;) {
    const int checkpoint = job.checkpoints[c];
    const int lastStart = kLastReadableIndex - checkpoint;
    const size_t activeVectors =
        lastStart < job.firstStartIndex
            ? 0
            : std::min(vectorCount,
                       static_cast<size_t>(lastStart - job.firstStartIndex) / lanes + 1);
    if (checkpoint > k) {
      if (activeVectors > 0) {
        PlayYears<kSellAtHigh>(rules, state, static_cast<size_t>(job.firstStartIndex + k),
                               activeVectors, static_cast<size_t>(checkpoint - k));
      }
      k = checkpoint;
    }
    while (c < checkpointCount && job.checkpoints[c] <= k) {
      RecordNetWorths(job, state, activeVectors * lanes, c++);
    }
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
