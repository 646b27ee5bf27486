// The vectorized sweep against the plain one, bit for bit, over plans drawn
// at random from the whole input space, on every vector extension this
// processor can run, over both built-in histories and a made-up one with
// negative rates and years without dividends: one horizon at a time, and
// several horizons with a chart's yearly net worths from one run.
//
// Bits, not values, are compared: -0.0 and 0.0 must not be confused, and a
// NaN must be the same NaN. Every NaN this arithmetic can create is the
// processor's default NaN (from inf - inf or 0 * inf), which carries no
// payload of its own, so even NaNs agree bit for bit.
#include "engine/consecutive_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/horizon_sweep.h"
#include "engine/market_history.h"
#include "engine/path_simulation.h"
#include "engine/start_year_sweep.h"
#include "engine/vector_targets.h"
#include "vector_target_runner.h"

namespace kestrum {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct Plan {
  const MarketHistory* history;
  PathPlan path;
  int earliestIndex;
  int horizon;
};

// Hexadecimal floats, so that a failing plan can be replayed exactly.
std::string Describe(const Plan& p) {
  char text[320];
  std::snprintf(text, sizeof text,
                "history from %d, %d rows: funds %a bondYears %a expenses %a earliest %d "
                "horizon %d margin %d premium %a replenish %d repay %d atHigh %d fee %a",
                p.history->FirstYear(), p.history->YearCount(), p.path.initialFunds,
                p.path.bondYears, p.path.annualExpenses, p.history->IndexToYear(p.earliestIndex),
                p.horizon, p.path.useMargin, p.path.marginPremium, p.path.replenishBonds,
                p.path.repayMargin, p.path.sellAtHigh, p.path.feePercent);
  std::string described = text;
  for (const Flow& f : p.path.flows) {
    std::snprintf(text, sizeof text, " [%a years %d to %d growth %d]", f.amount, f.firstYear,
                  f.lastYear.value_or(-1), static_cast<int>(f.growth));
    described += text;
  }
  return described;
}

// Draws plans over the calculator's whole input space: money from a cent to
// billions, typed in whole dollars, in cents or as any double; spending
// either on its own scale or as a rate of the funds (so that many plans
// just survive and many just fail); every reserve, premium, switch,
// earliest year and horizon.
class PlanSource {
 public:
  PlanSource(const MarketHistory& history, std::uint64_t seed)
      : history_(&history), random_(seed) {}

  Plan Next() {
    Plan p;
    p.history = history_;
    p.path.initialFunds = Money(std::pow(10.0, Uniform(-2, 10)));
    p.path.annualExpenses = Chance(0.5) ? Money(std::pow(10.0, Uniform(-2, 10)))
                                        : Money(p.path.initialFunds * Uniform(0.001, 0.3));
    if (p.path.annualExpenses <= 0) p.path.annualExpenses = 0.01;
    const int bondDraw = Int(0, 40);
    p.path.bondYears = Chance(0.8) ? bondDraw : bondDraw + Uniform(0, 1);
    const int premiumDraw = Int(0, 200);
    p.path.marginPremium = Chance(0.8) ? premiumDraw / 10.0 : Uniform(0, 20);
    p.earliestIndex = Int(0, history_->YearCount() - 1);
    static constexpr int kCalculatorHorizons[] = {10, 20, 30, 40, 50};
    p.horizon =
        Chance(0.5) ? kCalculatorHorizons[Int(0, 4)] : Int(1, history_->LastReadableIndex());
    p.path.useMargin = Chance(0.5);
    p.path.replenishBonds = Chance(0.5);
    p.path.repayMargin = Chance(0.5);
    p.path.sellAtHigh = Chance(0.5);
    return p;
  }

  // A plan with other income and spending and a fee: up to all the flows
  // a plan may have, of every growth, paid from the first year or later,
  // ending before the horizon, at it, after it or never, income now short
  // of the expenses and now well above them, and fees up to 20%.
  Plan NextWithFlows() {
    Plan p = Next();
    p.path.feePercent = Chance(0.3) ? 0 : (Chance(0.5) ? Int(0, 20) / 10.0 : Uniform(0, 20));
    const int count = Chance(0.1) ? kMaxFlows : Int(Chance(0.3) ? 0 : 1, 4);
    for (int f = 0; f < count; ++f) {
      Flow flow;
      flow.amount = Money(p.path.annualExpenses * Uniform(0.05, 2.5));
      if (!(flow.amount > 0)) flow.amount = 0.01;
      if (Chance(0.4)) flow.amount = -flow.amount;
      flow.firstYear = Chance(0.3) ? 1 : Int(1, p.horizon + 3);
      switch (Int(0, 3)) {
        case 0:
          break;
        case 1:
          flow.lastYear = p.horizon;
          break;
        case 2:
          flow.lastYear = flow.firstYear + Int(0, 12);
          break;
        default:
          flow.lastYear = p.horizon + Int(1, 20);
          if (*flow.lastYear < flow.firstYear) flow.lastYear = flow.firstYear;
      }
      flow.growth = static_cast<FlowGrowth>(Int(0, 2));
      p.path.flows.push_back(flow);
    }
    // Both kernels must run: a plain plan keeps its own.
    if (p.path.flows.empty() && p.path.feePercent == 0) p.path.feePercent = 0.5;
    return p;
  }

  // Money beyond any plan, where sums overflow to infinities and their
  // differences to NaN.
  Plan NextOverflowing() {
    Plan p = Next();
    p.path.initialFunds = std::pow(10.0, Uniform(290, 308));
    p.path.annualExpenses = std::pow(10.0, Uniform(290, 308));
    return p;
  }

 private:
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return Uniform(0, 1) < p; }

  // An amount as a person might type it: whole dollars, cents, or any
  // double.
  double Money(double dollars) {
    switch (Int(0, 2)) {
      case 0:
        return std::fmax(1.0, std::round(dollars));
      case 1:
        return std::fmax(0.01, std::round(dollars * 100) / 100);
      default:
        return dollars;
    }
  }
  const MarketHistory* history_;
  std::mt19937_64 random_;
};

// A history unlike the built-in ones: 300 years from 1700 of prices that
// wander up and down, dividends that are sometimes nothing, and rates from
// -5% (a price of safety) to 25%.
const MarketHistory& MadeUpHistory() {
  static const MarketHistory history = [] {
    std::mt19937_64 random(300);
    auto uniform = [&](double low, double high) {
      return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<double> price, dividend, cpi, rate;
    double level = 10;
    double prices = 100;
    for (int i = 0; i < 300; ++i) {
      level *= uniform(0.7, 1.45);
      prices *= uniform(0.9, 1.15);
      price.push_back(level);
      dividend.push_back(uniform(0, 1) < 0.1 ? 0 : level * uniform(0, 0.08));
      cpi.push_back(prices);
      rate.push_back(uniform(-5, 25));
    }
    return MarketHistory(1700, price, dividend, cpi, rate);
  }();
  return history;
}

struct NamedSource {
  const char* name;
  const MarketHistory& history;
};

// Every history the differential tests run over.
std::vector<NamedSource> Histories() {
  return {{"1871 to 1998", History1871To1998()},
          {"1871 to 2026", History1871To2026()},
          {"made up, 1700 to 1999", MadeUpHistory()}};
}

int SweepVectorized(const Plan& p, std::vector<PathOutcome>& outcomes) {
  return SweepStartYears(*p.history, p.path, p.earliestIndex, p.horizon, outcomes);
}

int SweepReference(const Plan& p, std::vector<PathOutcome>& outcomes) {
  return SweepStartYearsReference(*p.history, p.path, p.earliestIndex, p.horizon, outcomes);
}

struct SweepTally {
  int plans = 0;
  int plansWithFailures = 0;
  int plansAllSurviving = 0;
  int nanRecords = 0;
};

// Sweeps each plan both ways and compares survival and every sorted record,
// start year and final value bit for bit. Both sort with the same
// function, so equal inputs leave equal orders even among ties.
SweepTally CompareSweeps(const std::vector<Plan>& plans) {
  SweepTally tally;
  std::vector<PathOutcome> vectorized;
  std::vector<PathOutcome> reference;
  for (const Plan& p : plans) {
    const int survival = SweepVectorized(p, vectorized);
    const int expected = SweepReference(p, reference);
    ++tally.plans;
    if (!reference.empty() && expected < 100) ++tally.plansWithFailures;
    if (!reference.empty() && expected == 100) ++tally.plansAllSurviving;
    bool same = survival == expected && vectorized.size() == reference.size();
    for (size_t i = 0; same && i < reference.size(); ++i) {
      same = vectorized[i].startYear == reference[i].startYear &&
             Bits(vectorized[i].finalValue) == Bits(reference[i].finalValue);
      if (std::isnan(reference[i].finalValue)) ++tally.nanRecords;
    }
    if (!same) {
      ADD_FAILURE() << Describe(p) << "\nsurvival " << survival << " vs " << expected;
      for (size_t i = 0; i < std::min(vectorized.size(), reference.size()); ++i) {
        if (vectorized[i].startYear != reference[i].startYear ||
            Bits(vectorized[i].finalValue) != Bits(reference[i].finalValue)) {
          ADD_FAILURE() << "record " << i << ": " << vectorized[i].startYear << " " << std::hexfloat
                        << vectorized[i].finalValue << " vs " << reference[i].startYear << " "
                        << reference[i].finalValue;
          break;
        }
      }
      return tally;
    }
  }
  return tally;
}

TEST(VectorizedSweep, RandomPlansMatchThePlainSweepBitForBit) {
  for (const NamedSource& h : Histories()) {
    SCOPED_TRACE(h.name);
    PlanSource source(h.history, 20261222);
    std::vector<Plan> plans;
    for (int i = 0; i < 3000; ++i) plans.push_back(source.Next());
    ForEachVectorTarget([&] {
      const SweepTally tally = CompareSweeps(plans);
      // The draw must reach both sides of survival to test anything.
      EXPECT_GT(tally.plansWithFailures, 300);
      EXPECT_GT(tally.plansAllSurviving, 300);
    });
  }
}

TEST(VectorizedSweep, PlansWithFlowsAndAFeeMatchThePlainSweepBitForBit) {
  for (const NamedSource& h : Histories()) {
    SCOPED_TRACE(h.name);
    PlanSource source(h.history, 20270103);
    std::vector<Plan> plans;
    for (int i = 0; i < 3000; ++i) {
      plans.push_back(i % 10 == 9 ? source.NextOverflowing() : source.NextWithFlows());
      if (i % 10 == 9) plans.back().path.flows = source.NextWithFlows().path.flows;
    }
    ForEachVectorTarget([&] {
      const SweepTally tally = CompareSweeps(plans);
      EXPECT_GT(tally.plansWithFailures, 300);
      EXPECT_GT(tally.plansAllSurviving, 300);
      EXPECT_GT(tally.nanRecords, 0) << "no plan reached a NaN";
    });
  }
}

TEST(VectorizedSweep, OverflowingPlansMatchToTheNaN) {
  for (const NamedSource& h : Histories()) {
    SCOPED_TRACE(h.name);
    PlanSource source(h.history, 1871);
    std::vector<Plan> plans;
    for (int i = 0; i < 300; ++i) plans.push_back(source.NextOverflowing());
    ForEachVectorTarget([&] {
      const SweepTally tally = CompareSweeps(plans);
      EXPECT_GT(tally.nanRecords, 0) << "no plan reached a NaN";
    });
  }
}

// The calculator's own plans: the five horizons from every earliest year,
// with both triggers and every switch.
TEST(VectorizedSweep, StartingPlanEveryEarliestYearAndSwitch) {
  for (const NamedSource& h : Histories()) {
    SCOPED_TRACE(h.name);
    std::vector<Plan> plans;
    for (int switches = 0; switches < 16; ++switches) {
      for (int earliest = 0; earliest < h.history.YearCount(); earliest += 3) {
        for (int horizon = 10; horizon <= 50; horizon += 10) {
          plans.push_back({&h.history,
                           {.initialFunds = 1000,
                            .bondYears = 2,
                            .annualExpenses = 50,
                            .useMargin = (switches & 1) != 0,
                            .marginPremium = 2,
                            .replenishBonds = (switches & 2) != 0,
                            .repayMargin = (switches & 4) != 0,
                            .sellAtHigh = (switches & 8) != 0},
                           earliest,
                           horizon});
        }
      }
    }
    ForEachVectorTarget([&] { CompareSweeps(plans); });
  }
}

// What the plain sweep gives for each horizon, and a chart's yearly net
// worths played year by year with SimulateYear.
struct PlainHorizons {
  std::vector<int> survival;
  std::vector<std::vector<PathOutcome>> outcomes;
  std::vector<double> yearly;  // year-major, as YearlyNetWorths
};

PlainHorizons SweepPlainly(const Plan& p, const std::vector<int>& horizons, int yearlyHorizon) {
  PlainHorizons plain;
  for (const int horizon : horizons) {
    Plan one = p;
    one.horizon = horizon;
    plain.outcomes.emplace_back();
    plain.survival.push_back(SweepReference(one, plain.outcomes.back()));
  }
  if (yearlyHorizon < 0) return plain;
  const int count = AdmissibleStartCount(*p.history, p.earliestIndex, yearlyHorizon);
  plain.yearly.resize(static_cast<size_t>(count) * (yearlyHorizon + 1));
  for (int i = 0; i < count; ++i) {
    PathState state = StartPath(p.path);
    FlowAmounts flows = StartFlows(p.path);
    for (int k = 0; k <= yearlyHorizon; ++k) {
      plain.yearly[static_cast<size_t>(k) * count + i] = NetWorth(state);
      if (k < yearlyHorizon)
        SimulateYear(*p.history, state, flows, p.path, p.earliestIndex + i + k);
    }
  }
  return plain;
}

// The calculator's five horizons, or a few of any length (none, beyond the
// history, repeated, out of order), with a chart of one of them, of
// another length, or none.
struct HorizonDraw {
  std::vector<int> horizons;
  int yearlyHorizon;  // -1: no chart
};

HorizonDraw DrawHorizons(std::mt19937_64& random, const MarketHistory& history) {
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  HorizonDraw draw;
  if (pick(0, 1) == 0) {
    draw.horizons = {10, 20, 30, 40, 50};
  } else {
    for (int n = pick(0, 6); n > 0; --n) draw.horizons.push_back(pick(0, history.YearCount() + 3));
  }
  switch (pick(0, 2)) {
    case 0:
      draw.yearlyHorizon = -1;
      break;
    case 1:
      draw.yearlyHorizon = draw.horizons.empty()
                               ? 0
                               : draw.horizons[pick(0, static_cast<int>(draw.horizons.size()) - 1)];
      if (draw.yearlyHorizon > history.LastReadableIndex()) draw.yearlyHorizon = -1;
      break;
    default:
      draw.yearlyHorizon = pick(0, history.LastReadableIndex());
  }
  return draw;
}

TEST(VectorizedSweep, OnePassOverSeveralHorizonsAndAChartMatchesThePlainSweeps) {
  for (const NamedSource& h : Histories()) {
    SCOPED_TRACE(h.name);
    PlanSource source(h.history, 19);
    std::mt19937_64 random(2026);
    std::vector<Plan> plans;
    std::vector<HorizonDraw> draws;
    for (int i = 0; i < 600; ++i) {
      plans.push_back(i % 10 == 9  ? source.NextOverflowing()
                      : i % 3 == 0 ? source.NextWithFlows()
                                   : source.Next());
      draws.push_back(DrawHorizons(random, h.history));
    }
    std::vector<PlainHorizons> expected;
    for (size_t i = 0; i < plans.size(); ++i) {
      expected.push_back(SweepPlainly(plans[i], draws[i].horizons, draws[i].yearlyHorizon));
    }
    ForEachVectorTarget([&] {
      int failing = 0, yearlyPoints = 0;
      for (size_t i = 0; i < plans.size(); ++i) {
        const Plan& p = plans[i];
        const HorizonDraw& draw = draws[i];
        std::vector<HorizonOutcomes> sweeps(draw.horizons.size());
        for (size_t k = 0; k < sweeps.size(); ++k) sweeps[k].horizon = draw.horizons[k];
        YearlyNetWorths yearly;
        SweepHorizons(*p.history, p.path, p.earliestIndex, sweeps, std::max(draw.yearlyHorizon, 0),
                      draw.yearlyHorizon >= 0 ? &yearly : nullptr);
        for (size_t k = 0; k < sweeps.size(); ++k) {
          const std::vector<PathOutcome>& want = expected[i].outcomes[k];
          bool same = sweeps[k].survivalPercent == expected[i].survival[k] &&
                      sweeps[k].outcomes.size() == want.size();
          for (size_t r = 0; same && r < want.size(); ++r) {
            same = sweeps[k].outcomes[r].startYear == want[r].startYear &&
                   Bits(sweeps[k].outcomes[r].finalValue) == Bits(want[r].finalValue);
          }
          ASSERT_TRUE(same) << Describe(p) << "\nhorizon " << draw.horizons[k] << " of "
                            << sweeps.size();
          if (expected[i].survival[k] < 100 && !want.empty()) ++failing;
        }
        if (draw.yearlyHorizon < 0) continue;
        ASSERT_EQ(yearly.horizon, draw.yearlyHorizon);
        ASSERT_EQ(yearly.firstStartYear, p.history->IndexToYear(p.earliestIndex));
        ASSERT_EQ(yearly.netWorths.size(), expected[i].yearly.size());
        for (size_t r = 0; r < yearly.netWorths.size(); ++r) {
          ASSERT_EQ(Bits(yearly.netWorths[r]), Bits(expected[i].yearly[r]))
              << Describe(p) << "\nchart of " << draw.yearlyHorizon << " years, entry " << r;
        }
        yearlyPoints += static_cast<int>(yearly.netWorths.size());
      }
      // The draw must reach failing horizons and charts to test anything.
      EXPECT_GT(failing, 100);
      EXPECT_GT(yearlyPoints, 10000);
    });
  }
}

// One call serves several horizons: each checkpoint's net worth is the
// path's result for that horizon, and entries of paths that cannot reach a
// checkpoint stay untouched.
TEST(SimulateConsecutivePaths, CheckpointsEqualPathsOfThatLength) {
  const MarketHistory& history = History1871To2026();
  PlanSource source(history, 42);
  const double kUntouched = -12345.678;
  ForEachVectorTarget([&] {
    for (int i = 0; i < 200; ++i) {
      const Plan p = i % 2 == 0 ? source.Next() : source.NextWithFlows();
      const int first = p.earliestIndex % history.LastReadableIndex();
      const int count = history.LastReadableIndex() - first;
      std::vector<int> checkpoints = {0, 1, p.horizon / 3, p.horizon / 2, p.horizon};
      std::sort(checkpoints.begin(), checkpoints.end());
      std::vector<double> netWorths(checkpoints.size() * count, kUntouched);
      SimulateConsecutivePaths(history, p.path, first, count, checkpoints, netWorths);
      for (size_t c = 0; c < checkpoints.size(); ++c) {
        for (int path = 0; path < count; ++path) {
          const int start = first + path;
          const double got = netWorths[c * count + path];
          if (start + checkpoints[c] > history.LastReadableIndex()) {
            ASSERT_EQ(Bits(got), Bits(kUntouched)) << Describe(p) << " path " << path;
            continue;
          }
          const double expected = SimulatePath(history, p.path, start, start + checkpoints[c]);
          ASSERT_EQ(Bits(got), Bits(expected))
              << Describe(p) << " start " << history.IndexToYear(start) << " years "
              << checkpoints[c];
        }
      }
    }
  });
}

TEST(SimulateConsecutivePathsDeathTest, CallsOutsideTheHistoryStop) {
  const MarketHistory& h = History1871To1998();
  const PathPlan plan{.initialFunds = 1000,
                      .bondYears = 2,
                      .annualExpenses = 50,
                      .useMargin = true,
                      .marginPremium = 2,
                      .replenishBonds = true,
                      .repayMargin = true};
  std::vector<double> netWorths(1000);
  const int ten[] = {10};
  EXPECT_DEATH_IF_SUPPORTED(SimulateConsecutivePaths(h, plan, -1, 10, ten, netWorths),
                            "precondition failed: firstStartIndex >= 0");
  EXPECT_DEATH_IF_SUPPORTED(
      SimulateConsecutivePaths(h, plan, 0, MaxConsecutivePaths(h) + 1, ten, netWorths),
      "precondition failed: pathCount");
  const int pastTheHistory[] = {h.LastReadableIndex() + 1};
  EXPECT_DEATH_IF_SUPPORTED(SimulateConsecutivePaths(h, plan, 0, 10, pastTheHistory, netWorths),
                            "precondition failed: checkpoints");
  const int descending[] = {20, 10};
  EXPECT_DEATH_IF_SUPPORTED(SimulateConsecutivePaths(h, plan, 0, 10, descending, netWorths),
                            "precondition failed: c == 0");
  std::vector<double> tooSmall(9);
  EXPECT_DEATH_IF_SUPPORTED(SimulateConsecutivePaths(h, plan, 0, 10, ten, tooSmall),
                            "precondition failed: netWorths.size");
}

}  // namespace
}  // namespace kestrum
