// The yearly step of path_simulation.h written once more over SIMD lanes,
// compiled for every x86 vector extension and chosen at run time, so one
// binary uses AVX-512 where the processor has it. The choice is made here
// from the processor's feature flags (vector_targets.h); Highway supplies
// the per-target code from its headers alone and none of its library runs.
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
//  - what a branch assigns is computed in every lane and selected where the
//    branch is taken; an assignment of 0 selects +0.0, as the scalar code
//    stores;
//  - the year's own values (the five-year high, the stock growth, the bond
//    and margin factors) come from the helpers the yearly step calls.
// Lanes of years that no path may read, past the last readable year, run
// on the neutral padding of the history's year facts and their results are
// never stored.
//
// A plan with flows or a fee has a loop of its own; a plain plan keeps the
// loop it always had. What such a plan withdraws in each year (the
// expenses less the flows paid) depends only on the path's start and the
// plan year, not on the balances, so it is worked out for every lane and
// year first, in the yearly step's operations and order, and the loop
// reads it in place of the expenses.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/consecutive_paths.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h re-includes this file once per target.
#include <hwy/highway.h>

#include "engine/consecutive_paths.h"

#ifndef KESTRUM_ENGINE_CONSECUTIVE_PATHS_SHARED
#define KESTRUM_ENGINE_CONSECUTIVE_PATHS_SHARED

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/precondition.h"
#include "engine/scratch.h"

namespace kestrum {
namespace {

// Paths run in vectors of at most kMaxLanes doubles (the width of
// AVX-512), in blocks of at most kMaxBlockVectors vectors played side by
// side. A block's last vectors may lie wholly past the last path, so a
// block reads up to kMaxLanes * kMaxBlockVectors - 1 years past its first
// path's, within the padding of the history's year facts.
constexpr int kMaxLanes = 8;
constexpr int kMaxBlockVectors = 8;
constexpr int kMaxBlockLanes = kMaxLanes * kMaxBlockVectors;
static_assert(MarketHistory::kYearPadding >= kMaxBlockLanes);

// Vector loads of the balances need them aligned to the widest vector.
struct alignas(kMaxLanes * sizeof(double)) LaneBlock {
  double lane[kMaxLanes];
};

struct LaneJob {
  const PathPlan* plan;
  PathState start;
  bool flows;  // the plan has flows or a fee
  const MarketHistory::YearFacts* facts;
  const double* marginFactor;  // one entry per year fact, for this plan's premium
  int firstStartIndex;
  std::span<const NetWorthCheckpoint> checkpoints;
  // activePaths[c]: the paths that still have checkpoint c or a later one.
  const int* activePaths;
  // The balances of every lane: stocks, bonds, margin debt and expenses,
  // each laneStride doubles, a multiple of kMaxLanes that leaves room for
  // the last block's lanes past the last path.
  double* lanes;
  std::size_t laneStride;
  // With flows: the withdrawals of every lane in each of the first
  // tableYears plan years, laneStride doubles a year, and room for the
  // expenses and each flow's amount of every lane while they are worked
  // out.
  std::size_t tableYears;
  double* withdrawals;
  double* amounts;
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

// Vectors played side by side. One vector's year is a long chain of
// dependent operations with two divisions on it, so it is the independent
// vectors beside it that keep the divider busy: as many as the registers
// hold the balances and the year's masks of without spilling (measured:
// five of AVX-512's 32 registers and 8 mask registers, four of AVX2's 16).
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
constexpr std::size_t kBlockVectors = 5;
#else
constexpr std::size_t kBlockVectors = 4;
#endif
static_assert(kBlockVectors <= kMaxBlockVectors);

// What a year needs besides the balances, held in a local: a vector store
// may alias any memory, so rules read through the job would be read again
// after every store.
struct YearRules {
  V startRatio;
  V bondYears;
  V feeFactor;
  const double* price;
  const double* growth;
  const double* bondFactor;
  const double* consumerPrice;
  const double* nextConsumerPrice;
  const std::uint64_t* atFiveYearHigh;
  const double* marginFactor;
};

struct Balances {
  V stocks, bonds, marginDebt, expenses;
};

// The plan's switches, fixed for a whole run, so each combination is its
// own loop without tests inside it.
template <bool kSellAtHigh, bool kRepayMargin, bool kReplenishBonds, bool kUseMargin, bool kFlows>
struct Switches {
  static constexpr bool sellAtHigh = kSellAtHigh;
  static constexpr bool repayMargin = kRepayMargin;
  static constexpr bool replenishBonds = kReplenishBonds;
  static constexpr bool useMargin = kUseMargin;
  // The withdrawal from the table rather than the expenses, a surplus
  // that buys stocks, and the fee.
  static constexpr bool flows = kFlows;
};

// Runs f(g) for g = 0, 1, ..., kBlockVectors - 1, each g a constant, so
// the block's arrays stay in registers.
template <class F>
HWY_INLINE void EachVector(F&& f) {
  [&]<std::size_t... g>(std::index_sequence<g...>) {
    (f(std::integral_constant<std::size_t, g>()), ...);
  }
  (std::make_index_sequence<kBlockVectors>());
}

struct LaneState {
  double* stocks;
  double* bonds;
  double* marginDebt;
  double* expenses;
};

// One year of a block of vectors: the sell signal and its actions, the
// half-stock ceiling, this year's spending, and the year's markets. Vector
// g's first lane plays the year at index year + g * lanes.
//
// Each operation is written for every vector of the block before the next
// one: the vectors are independent, and one vector's year is a long chain
// of dependent operations with divisions on it, so it is the neighbouring
// operations of the other vectors that the processor can start while one
// waits. Written vector after vector, they would lie too far apart in the
// instruction stream for it to see them.
template <class S>
HWY_INLINE void PlayYear(const YearRules& rules, Balances (&b)[kBlockVectors], std::size_t year,
                         std::size_t lanes, const double* withdrawal) {
  const LaneTag d;
  const V zero = hn::Zero(d);
  const V half = hn::Set(d, 0.5);
  V stocks[kBlockVectors], bonds[kBlockVectors], marginDebt[kBlockVectors], expenses[kBlockVectors];
  // The sell signal lives through most of the year; kept as a vector of all
  // ones or none, it leaves AVX-512's eight mask registers to the
  // short-lived masks.
  V sellSignal[kBlockVectors];
  // With flows, "expenses" is this year's withdrawal throughout.
  EachVector([&](auto g) {
    stocks[g] = b[g].stocks;
    bonds[g] = b[g].bonds;
    marginDebt[g] = b[g].marginDebt;
    if constexpr (S::flows) {
      expenses[g] = hn::LoadU(d, withdrawal + g * lanes);
    } else {
      expenses[g] = b[g].expenses;
    }
  });

  if constexpr (S::sellAtHigh) {
    const hn::RebindToUnsigned<LaneTag> du;
    EachVector([&](auto g) {
      sellSignal[g] = hn::BitCast(d, hn::LoadU(du, rules.atFiveYearHigh + year + g * lanes));
    });
  } else {
    V share[kBlockVectors];
    EachVector([&](auto g) { share[g] = hn::Add(stocks[g], bonds[g]); });
    EachVector([&](auto g) { share[g] = hn::Sub(share[g], marginDebt[g]); });
    EachVector([&](auto g) { share[g] = hn::Div(expenses[g], share[g]); });
    EachVector(
        [&](auto g) { sellSignal[g] = hn::VecFromMask(d, hn::Le(share[g], rules.startRatio)); });
  }

  // What the signal does is worked out in every lane, then kept where the
  // signal is on by a bitwise select on the signal's vector.
  if constexpr (S::repayMargin) {
    EachVector([&](auto g) {
      const M repay = hn::Ge(stocks[g], marginDebt[g]);
      const V repaid = hn::IfThenElse(repay, hn::Sub(stocks[g], marginDebt[g]), stocks[g]);
      const V cleared = hn::IfThenZeroElse(repay, marginDebt[g]);
      stocks[g] = hn::IfVecThenElse(sellSignal[g], repaid, stocks[g]);
      marginDebt[g] = hn::IfVecThenElse(sellSignal[g], cleared, marginDebt[g]);
    });
  }
  if constexpr (S::replenishBonds) {
    V target[kBlockVectors], need[kBlockVectors];
    EachVector([&](auto g) { target[g] = hn::Mul(rules.bondYears, expenses[g]); });
    EachVector([&](auto g) { need[g] = hn::Sub(target[g], bonds[g]); });
    EachVector([&](auto g) {
      const M refill = hn::And(hn::Lt(bonds[g], target[g]), hn::Ge(stocks[g], need[g]));
      const V sold = hn::IfThenElse(refill, hn::Sub(stocks[g], need[g]), stocks[g]);
      const V filled = hn::IfThenElse(refill, target[g], bonds[g]);
      stocks[g] = hn::IfVecThenElse(sellSignal[g], sold, stocks[g]);
      bonds[g] = hn::IfVecThenElse(sellSignal[g], filled, bonds[g]);
    });
  }

  // The half-stock ceiling, as ApplyHalfStockCeiling.
  V halfStocks[kBlockVectors], debtAndSpending[kBlockVectors], soldDown[kBlockVectors];
  M ceiling[kBlockVectors];
  EachVector([&](auto g) {
    halfStocks[g] = hn::Mul(stocks[g], half);
    debtAndSpending[g] = hn::Add(marginDebt[g], expenses[g]);
  });
  EachVector([&](auto g) {
    ceiling[g] = hn::And(hn::Ge(debtAndSpending[g], halfStocks[g]), hn::Gt(stocks[g], zero));
  });
  EachVector([&](auto g) { soldDown[g] = hn::Sub(debtAndSpending[g], halfStocks[g]); });
  EachVector([&](auto g) { soldDown[g] = hn::Sub(stocks[g], hn::Add(soldDown[g], soldDown[g])); });
  EachVector([&](auto g) {
    const V halfAfter = hn::Mul(soldDown[g], half);
    stocks[g] = hn::IfThenElse(ceiling[g], soldDown[g], stocks[g]);
    marginDebt[g] = hn::IfThenElse(ceiling[g], hn::Sub(halfAfter, expenses[g]), marginDebt[g]);
    halfStocks[g] = hn::IfThenElse(ceiling[g], halfAfter, halfStocks[g]);
  });

  // From the bonds, else borrowed (never in a year of the signal), else
  // sold; with flows, a year whose income covers it buys stocks instead.
  EachVector([&](auto g) {
    V stocksBefore, bondsBefore, debtBefore;
    if constexpr (S::flows) {
      stocksBefore = stocks[g];
      bondsBefore = bonds[g];
      debtBefore = marginDebt[g];
    }
    const M fromBonds = hn::Ge(bonds[g], expenses[g]);
    const V shortfall = hn::Sub(expenses[g], bonds[g]);
    const V sold = hn::Sub(stocks[g], shortfall);
    if constexpr (S::useMargin) {
      // As WithinHalfStocks.
      const M within =
          hn::Le(hn::Sub(marginDebt[g], bonds[g]), hn::Sub(halfStocks[g], expenses[g]));
      const M borrow = hn::AndNot(fromBonds, within);
      const V borrowed = hn::IfThenElse(borrow, hn::Add(marginDebt[g], shortfall), marginDebt[g]);
      marginDebt[g] = hn::IfVecThenElse(sellSignal[g], marginDebt[g], borrowed);
      stocks[g] = hn::IfVecThenElse(sellSignal[g], hn::IfThenElse(fromBonds, stocks[g], sold),
                                    hn::IfThenElse(hn::Or(fromBonds, borrow), stocks[g], sold));
    } else {
      stocks[g] = hn::IfThenElse(fromBonds, stocks[g], sold);
    }
    bonds[g] = hn::IfThenElseZero(fromBonds, hn::Sub(bonds[g], expenses[g]));
    if constexpr (S::flows) {
      const M covered = hn::Le(expenses[g], zero);
      stocks[g] = hn::IfThenElse(covered, hn::Sub(stocksBefore, expenses[g]), stocks[g]);
      bonds[g] = hn::IfThenElse(covered, bondsBefore, bonds[g]);
      marginDebt[g] = hn::IfThenElse(covered, debtBefore, marginDebt[g]);
    }
  });

  // The year's markets; a negative holding is not grown.
  V grown[kBlockVectors];
  EachVector(
      [&](auto g) { grown[g] = hn::Div(stocks[g], hn::LoadU(d, rules.price + year + g * lanes)); });
  EachVector(
      [&](auto g) { grown[g] = hn::Mul(grown[g], hn::LoadU(d, rules.growth + year + g * lanes)); });
  if constexpr (S::flows) {
    EachVector([&](auto g) { grown[g] = hn::Mul(grown[g], rules.feeFactor); });
  }
  EachVector([&](auto g) {
    const std::size_t at = year + g * lanes;
    b[g].stocks = hn::IfThenElse(hn::Ge(stocks[g], zero), grown[g], stocks[g]);
    b[g].bonds = hn::Mul(hn::LoadU(d, rules.bondFactor + at), bonds[g]);
    b[g].marginDebt = hn::Mul(hn::LoadU(d, rules.marginFactor + at), marginDebt[g]);
    if constexpr (!S::flows) {
      b[g].expenses = hn::Div(hn::Mul(expenses[g], hn::LoadU(d, rules.nextConsumerPrice + at)),
                              hn::LoadU(d, rules.consumerPrice + at));
    }
  });
}

// Plays `years` years of the block of vectors at lane offset o, whose first
// lane plays the year at index firstYear first; the block's balances stay
// in registers for all its years.
// With flows, withdrawals is the block's first lane in the table's row of
// its first year, each later year laneStride further on.
template <class S>
HWY_INLINE void PlayBlock(const YearRules& rules, const LaneState& state, std::size_t o,
                          std::size_t firstYear, std::size_t years, const double* withdrawals,
                          std::size_t laneStride) {
  const LaneTag d;
  const std::size_t lanes = hn::Lanes(d);
  Balances b[kBlockVectors];
  EachVector([&](auto g) {
    const std::size_t at = o + g * lanes;
    b[g] = {hn::Load(d, state.stocks + at), hn::Load(d, state.bonds + at),
            hn::Load(d, state.marginDebt + at), hn::Zero(d)};
    if constexpr (!S::flows) b[g].expenses = hn::Load(d, state.expenses + at);
  });
  for (std::size_t k = 0; k < years; ++k) {
    PlayYear<S>(rules, b, firstYear + k, lanes, S::flows ? withdrawals + k * laneStride : nullptr);
  }
  EachVector([&](auto g) {
    const std::size_t at = o + g * lanes;
    hn::Store(b[g].stocks, d, state.stocks + at);
    hn::Store(b[g].bonds, d, state.bonds + at);
    hn::Store(b[g].marginDebt, d, state.marginDebt + at);
    if constexpr (!S::flows) hn::Store(b[g].expenses, d, state.expenses + at);
  });
}

// The withdrawal of every lane in every plan year up to the last
// checkpoint: the expenses less the flows paid that year, added in the
// plan's order from 0.0, then the expenses and each flow's amount follow
// prices as the yearly step has them do. Each year fills the lanes of the
// blocks that play it.
void FillWithdrawals(const LaneJob& job, const YearRules& rules) {
  const LaneTag d;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t blockLanes = lanes * kBlockVectors;
  const PathPlan& plan = *job.plan;
  const std::size_t stride = job.laneStride;
  const std::size_t flowCount = plan.flows.size();
  double* const expenses = job.amounts;
  auto amount = [&](std::size_t f) { return job.amounts + (f + 1) * stride; };
  std::fill_n(expenses, stride, plan.annualExpenses);
  for (std::size_t f = 0; f < flowCount; ++f) std::fill_n(amount(f), stride, plan.flows[f].amount);

  std::size_t c = 0;
  for (int t = 0; t < static_cast<int>(job.tableYears); ++t) {
    while (job.checkpoints[c].years <= t) ++c;
    const auto active = static_cast<std::size_t>(job.activePaths[c]);
    const std::size_t filled = (active + blockLanes - 1) / blockLanes * blockLanes;
    const std::int32_t planYear = t + 1;
    const std::size_t first = static_cast<std::size_t>(job.firstStartIndex + t);
    double* const row = job.withdrawals + static_cast<std::size_t>(t) * stride;
    for (std::size_t o = 0; o < filled; o += lanes) {
      V income = hn::Zero(d);
      for (std::size_t f = 0; f < flowCount; ++f) {
        if (plan.flows[f].PaidIn(planYear)) income = hn::Add(income, hn::Load(d, amount(f) + o));
      }
      const V spend = hn::Load(d, expenses + o);
      hn::Store(hn::Sub(spend, income), d, row + o);
      const V next = hn::LoadU(d, rules.nextConsumerPrice + first + o);
      const V now = hn::LoadU(d, rules.consumerPrice + first + o);
      hn::Store(hn::Div(hn::Mul(spend, next), now), d, expenses + o);
      for (std::size_t f = 0; f < flowCount; ++f) {
        const Flow& flow = plan.flows[f];
        // An amount past its last paid year is never read again.
        if (!flow.GrowsAfter(planYear) || (flow.lastYear && *flow.lastYear <= planYear)) continue;
        hn::Store(hn::Div(hn::Mul(hn::Load(d, amount(f) + o), next), now), d, amount(f) + o);
      }
    }
  }
}

// Stores the net worths of the checkpoint's paths as they stand.
void RecordNetWorths(const LaneState& state, const NetWorthCheckpoint& checkpoint) {
  const LaneTag d;
  const std::size_t lanes = hn::Lanes(d);
  const auto paths = static_cast<std::size_t>(checkpoint.paths);
  HWY_ALIGN double netWorth[kMaxLanes];
  for (std::size_t o = 0; o < paths; o += lanes) {
    const V value = hn::Sub(hn::Add(hn::Load(d, state.stocks + o), hn::Load(d, state.bonds + o)),
                            hn::Load(d, state.marginDebt + o));
    if (o + lanes <= paths) {
      hn::StoreU(value, d, checkpoint.out + o);
    } else {
      hn::Store(value, d, netWorth);
      std::copy_n(netWorth, paths - o, checkpoint.out + o);
    }
  }
}

template <class S>
void PlayLanes(const LaneJob& job) {
  const LaneTag d;
  const std::size_t blockLanes = hn::Lanes(d) * kBlockVectors;
  const PathPlan& plan = *job.plan;
  const MarketHistory::YearFacts& facts = *job.facts;
  const YearRules rules{hn::Set(d, job.start.startRatio),
                        hn::Set(d, plan.bondYears),
                        hn::Set(d, FeeFactor(plan.feePercent)),
                        facts.price.data(),
                        facts.growth.data(),
                        facts.bondFactor.data(),
                        facts.consumerPrice.data(),
                        facts.nextConsumerPrice.data(),
                        facts.atFiveYearHigh.data(),
                        job.marginFactor};

  double* const base = job.lanes;
  const std::size_t stride = job.laneStride;
  const LaneState state{base, base + stride, base + 2 * stride, base + 3 * stride};
  std::fill_n(state.stocks, stride, job.start.stocks);
  std::fill_n(state.bonds, stride, job.start.bonds);
  std::fill_n(state.marginDebt, stride, job.start.marginDebt);
  std::fill_n(state.expenses, stride, job.start.expenses);
  if constexpr (S::flows) FillWithdrawals(job, rules);

  // Years played so far; up to each checkpoint, the blocks with a path that
  // has it or a later one play on.
  int played = 0;
  for (std::size_t c = 0; c < job.checkpoints.size(); ++c) {
    const NetWorthCheckpoint& checkpoint = job.checkpoints[c];
    if (checkpoint.years > played) {
      const auto active = static_cast<std::size_t>(job.activePaths[c]);
      const auto years = static_cast<std::size_t>(checkpoint.years - played);
      const auto firstYear = static_cast<std::size_t>(job.firstStartIndex + played);
      const double* const row =
          job.withdrawals + static_cast<std::size_t>(played) * stride;  // with flows
      for (std::size_t o = 0; o < active; o += blockLanes) {
        PlayBlock<S>(rules, state, o, firstYear + o, years, row + o, stride);
      }
      played = checkpoint.years;
    }
    RecordNetWorths(state, checkpoint);
  }
}

using PlayFunction = void (*)(const LaneJob&);

template <int kSwitches>
void PlaySwitches(const LaneJob& job) {
  PlayLanes<Switches<(kSwitches & 8) != 0, (kSwitches & 4) != 0, (kSwitches & 2) != 0,
                     (kSwitches & 1) != 0, (kSwitches & 16) != 0>>(job);
}

template <int... kSwitches>
constexpr std::array<PlayFunction, sizeof...(kSwitches)> SwitchTable(
    std::integer_sequence<int, kSwitches...>) {
  return {&PlaySwitches<kSwitches>...};
}

void PlayConsecutivePaths(const LaneJob& job) {
  static constexpr std::array<PlayFunction, 32> kPlays =
      SwitchTable(std::make_integer_sequence<int, 32>());
  const PathPlan& p = *job.plan;
  kPlays[(job.flows ? 16 : 0) | (p.sellAtHigh ? 8 : 0) | (p.repayMargin ? 4 : 0) |
         (p.replenishBonds ? 2 : 0) | (p.useMargin ? 1 : 0)](job);
}

}  // namespace HWY_NAMESPACE
}  // namespace kestrum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/vector_dispatch.h"

namespace kestrum {
namespace {

constexpr VectorKernels<void (*)(const LaneJob&)> kPlayConsecutivePaths =
    KESTRUM_VECTOR_KERNELS(PlayConsecutivePaths);

}  // namespace

void SimulateConsecutivePaths(const MarketHistory& history, const PathPlan& plan,
                              int firstStartIndex,
                              std::span<const NetWorthCheckpoint> checkpoints) {
  KESTRUM_PRECONDITION(firstStartIndex >= 0);
  int pathCount = 0;
  int lastYears = 0;  // of the last checkpoint with paths
  for (std::size_t c = 0; c < checkpoints.size(); ++c) {
    const NetWorthCheckpoint& checkpoint = checkpoints[c];
    KESTRUM_PRECONDITION(c == 0 || checkpoints[c - 1].years <= checkpoint.years);
    KESTRUM_PRECONDITION(checkpoint.paths >= 0);
    if (checkpoint.paths == 0) continue;
    KESTRUM_PRECONDITION(checkpoint.years >= 0 &&
                         firstStartIndex + checkpoint.paths - 1 + checkpoint.years <=
                             history.LastReadableIndex());
    pathCount = std::max(pathCount, checkpoint.paths);
    lastYears = checkpoint.years;
  }
  if (pathCount == 0) return;

  int* const activePaths = Scratch<int, ScratchTag::kActivePaths>(checkpoints.size());
  int active = 0;
  for (std::size_t c = checkpoints.size(); c-- > 0;) {
    active = std::max(active, checkpoints[c].paths);
    activePaths[c] = active;
  }

  // One allocation for the plan's margin factors and the lanes' balances.
  const MarketHistory::YearFacts& facts = history.Facts();
  const std::size_t factBlocks = (facts.price.size() + kMaxLanes - 1) / kMaxLanes;
  // The last block may reach up to a block's lanes, less one, past the
  // last path.
  const std::size_t laneStride =
      (static_cast<std::size_t>(pathCount) + kMaxBlockLanes - 1 + kMaxLanes - 1) / kMaxLanes *
      kMaxLanes;
  // With flows, the table of withdrawals and the expenses and amounts it
  // is worked out from.
  const bool flows = !IsPlainPlan(plan);
  const std::size_t tableYears = flows ? static_cast<std::size_t>(lastYears) : 0;
  const std::size_t amountRows = flows ? plan.flows.size() + 1 : 0;
  LaneBlock* const scratch = Scratch<LaneBlock, ScratchTag::kLaneBlocks>(
      factBlocks + (4 + tableYears + amountRows) * laneStride / kMaxLanes);
  double* const marginFactor = scratch[0].lane;
  std::fill_n(marginFactor, facts.price.size(), 1.0);
  for (int d = 0; d < history.LastReadableIndex(); ++d) {
    marginFactor[static_cast<std::size_t>(d)] = MarginFactor(history, plan.marginPremium, d);
  }

  double* const lanes = scratch[factBlocks].lane;
  double* const withdrawals = lanes + 4 * laneStride;
  const LaneJob job{&plan,
                    StartPath(plan),
                    flows,
                    &facts,
                    marginFactor,
                    firstStartIndex,
                    checkpoints,
                    activePaths,
                    lanes,
                    laneStride,
                    tableYears,
                    withdrawals,
                    withdrawals + tableYears * laneStride};
  kPlayConsecutivePaths.Active()(job);
}

void SimulateConsecutivePaths(const MarketHistory& history, const PathPlan& plan,
                              int firstStartIndex, int pathCount, std::span<const int> checkpoints,
                              std::span<double> netWorths) {
  KESTRUM_PRECONDITION(firstStartIndex >= 0);
  KESTRUM_PRECONDITION(pathCount >= 0 && pathCount <= MaxConsecutivePaths(history));
  for (std::size_t c = 0; c < checkpoints.size(); ++c) {
    KESTRUM_PRECONDITION(checkpoints[c] >= 0 && checkpoints[c] <= history.LastReadableIndex());
    KESTRUM_PRECONDITION(c == 0 || checkpoints[c - 1] <= checkpoints[c]);
  }
  KESTRUM_PRECONDITION(netWorths.size() >= checkpoints.size() * static_cast<size_t>(pathCount));
  NetWorthCheckpoint* const places =
      Scratch<NetWorthCheckpoint, ScratchTag::kCheckpointPlaces>(checkpoints.size());
  for (std::size_t c = 0; c < checkpoints.size(); ++c) {
    // The paths that can end there.
    const int endable = history.LastReadableIndex() - checkpoints[c] - firstStartIndex + 1;
    places[c] = {checkpoints[c], std::clamp(endable, 0, pathCount),
                 netWorths.data() + c * static_cast<std::size_t>(pathCount)};
  }
  SimulateConsecutivePaths(history, plan, firstStartIndex,
                           std::span<const NetWorthCheckpoint>(places, checkpoints.size()));
}

}  // namespace kestrum
#endif  // HWY_ONCE
