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
// on the neutral padding of the history's year facts and their results are
// never stored.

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
#include <cstdint>
#include <vector>

#include "engine/precondition.h"

namespace kestrum {
namespace {

// Paths run in vectors of at most kMaxLanes doubles (the width of
// AVX-512); the last vector reads up to kPathPadding - 1 years past its last
// path's, within the padding of the history's year facts.
constexpr int kMaxLanes = 8;
constexpr int kPathPadding = kMaxLanes;
static_assert(MarketHistory::kYearPadding >= kPathPadding);

// The balances of every lane, each series kMaxLanes-aligned for vector
// loads. A history's length is known only at run time, so they live on the
// heap rather than the stack.
struct alignas(kMaxLanes * sizeof(double)) LaneBlock {
  double lane[kMaxLanes];
};

struct LaneJob {
  const PathPlan* plan;
  PathState start;
  const MarketHistory::YearFacts* facts;
  const double* marginFactor;  // one entry per year fact, for this plan's premium
  int lastReadableIndex;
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
  double* stocks;
  double* bonds;
  double* marginDebt;
  double* expenses;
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
  const double* price;
  const double* growth;
  const double* bondFactor;
  const double* consumerPrice;
  const double* nextConsumerPrice;
  const std::uint64_t* atFiveYearHigh;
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
    const hn::RebindToUnsigned<LaneTag> du;
    sellSignal = hn::MaskFromVec(hn::BitCast(d, hn::LoadU(du, rules.atFiveYearHigh + year)));
  } else {
    const V netWorth = hn::Sub(hn::Add(b.stocks, b.bonds), b.marginDebt);
    sellSignal = hn::Le(hn::Div(b.expenses, netWorth), rules.startRatio);
  }
  const V nextExpenses = hn::Div(hn::Mul(b.expenses, hn::LoadU(d, rules.nextConsumerPrice + year)),
                                 hn::LoadU(d, rules.consumerPrice + year));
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

  hn::Store(hn::Mul(hn::LoadU(d, rules.bondFactor + year), b.bonds), d, state.bonds + o);
  hn::Store(hn::Mul(hn::LoadU(d, rules.marginFactor + year), b.marginDebt), d,
            state.marginDebt + o);
  return b.stocks;
}

// Last the stock holding's year of markets, a negative one unchanged.
HWY_INLINE void GrowYear(const YearRules& rules, LaneState& state, size_t o, size_t year,
                         V stocks) {
  const LaneTag d;
  const V grown =
      hn::Mul(hn::Div(stocks, hn::LoadU(d, rules.price + year)), hn::LoadU(d, rules.growth + year));
  hn::Store(hn::IfThenElse(hn::Ge(stocks, hn::Zero(d)), grown, stocks), d, state.stocks + o);
}

// Stores the net worths after checkpoint c's years of every path that may
// end there; the first activePaths lanes hold all of them.
void RecordNetWorths(const LaneJob& job, const LaneState& state, size_t activePaths, size_t c) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  const int endable = job.lastReadableIndex - job.checkpoints[c] - job.firstStartIndex + 1;
  const size_t stored = static_cast<size_t>(std::max(0, std::min({job.pathCount, endable})));
  double* out = job.netWorths.data() + c * static_cast<size_t>(job.pathCount);
  HWY_ALIGN double netWorth[kMaxLanes];
  for (size_t o = 0; o < activePaths && o < stored; o += lanes) {
    const V stocks = hn::Load(d, state.stocks + o);
    const V bonds = hn::Load(d, state.bonds + o);
    const V marginDebt = hn::Load(d, state.marginDebt + o);
    hn::Store(hn::Sub(hn::Add(stocks, bonds), marginDebt), d, netWorth);
    std::copy_n(netWorth, std::min(lanes, stored - o), out + o);
  }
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
  GrowYear(rules, state, growOffset, growRow + growOffset, spent);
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
        GrowYear(rules, state, o, row + o, SpendYear(rules, state, o, row + o, signaled));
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
  GrowYear(rules, state, end - 2 * lanes, lastRow + end - 2 * lanes, spent);
  GrowYear(rules, state, end - lanes, lastRow + end - lanes, lastSpent);
}

template <bool kSellAtHigh>
void PlayLanes(const LaneJob& job) {
  const LaneTag d;
  const size_t lanes = hn::Lanes(d);
  const size_t vectorCount = (static_cast<size_t>(job.pathCount) + lanes - 1) / lanes;
  const size_t checkpointCount = job.checkpoints.size();
  const PathPlan& plan = *job.plan;
  const MarketHistory::YearFacts& facts = *job.facts;
  const YearRules rules{hn::Set(d, job.start.startRatio),
                        hn::Set(d, plan.bondYears),
                        facts.price.data(),
                        facts.growth.data(),
                        facts.bondFactor.data(),
                        facts.consumerPrice.data(),
                        facts.nextConsumerPrice.data(),
                        facts.atFiveYearHigh.data(),
                        job.marginFactor,
                        plan.repayMargin,
                        plan.replenishBonds,
                        plan.useMargin};

  const size_t blocksPerSeries = (vectorCount * lanes + kMaxLanes - 1) / kMaxLanes;
  std::vector<LaneBlock> blocks(4 * blocksPerSeries);
  const size_t stride = blocksPerSeries * kMaxLanes;
  double* const base = blocks.front().lane;
  LaneState state{base, base + stride, base + 2 * stride, base + 3 * stride};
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
    const int lastStart = job.lastReadableIndex - checkpoint;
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

void SimulateConsecutivePaths(const MarketHistory& history, double initialFunds,
                              double annualExpenses, const PathPlan& plan, int firstStartIndex,
                              int pathCount, std::span<const int> checkpoints,
                              std::span<double> netWorths) {
  KESTRUM_PRECONDITION(firstStartIndex >= 0);
  KESTRUM_PRECONDITION(pathCount >= 0 && pathCount <= MaxConsecutivePaths(history));
  for (std::size_t c = 0; c < checkpoints.size(); ++c) {
    KESTRUM_PRECONDITION(checkpoints[c] >= 0 && checkpoints[c] <= history.LastReadableIndex());
    KESTRUM_PRECONDITION(c == 0 || checkpoints[c - 1] <= checkpoints[c]);
  }
  KESTRUM_PRECONDITION(netWorths.size() >= checkpoints.size() * static_cast<size_t>(pathCount));
  if (pathCount == 0 || checkpoints.empty()) return;
  const MarketHistory::YearFacts& facts = history.Facts();
  const int playable = history.LastReadableIndex();
  std::vector<double> marginFactor(facts.price.size(), 1.0);
  for (int d = 0; d < playable; ++d) {
    marginFactor[static_cast<size_t>(d)] = MarginFactor(history, plan.marginPremium, d);
  }
  const LaneJob job{&plan,
                    StartPath(initialFunds, plan.bondYears, annualExpenses),
                    &facts,
                    marginFactor.data(),
                    history.LastReadableIndex(),
                    firstStartIndex,
                    pathCount,
                    checkpoints,
                    netWorths};
  HWY_DYNAMIC_DISPATCH(PlayConsecutivePaths)(job);
}

}  // namespace kestrum
#endif  // HWY_ONCE
