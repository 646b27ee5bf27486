// Plans with other income, other spending and a yearly fee: the figures of
// a retiree's plan over 1871 to 2026, the rules of a year one by one, and
// the engine's path against a plain model of those rules written apart
// from it, bit for bit, over flows drawn at random.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/path_simulation.h"
#include "engine/path_trace.h"
#include "engine/start_year_sweep.h"

namespace kestrum {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A million with 40,000 a year, two years in bonds, margin at 2%, both
// rebalancing switches and the keep-pace signal.
PathPlan MillionPlan() {
  return {.initialFunds = 1000000,
          .bondYears = 2,
          .annualExpenses = 40000,
          .useMargin = true,
          .marginPremium = 2,
          .replenishBonds = true,
          .repayMargin = true};
}

Flow Income(double amount, int firstYear, std::optional<int> lastYear, FlowGrowth growth) {
  return {.amount = amount, .firstYear = firstYear, .lastYear = lastYear, .growth = growth};
}
Flow Spending(double amount, int firstYear, std::optional<int> lastYear, FlowGrowth growth) {
  return Income(-amount, firstYear, lastYear, growth);
}

struct ReferenceCase {
  const char* name;
  std::vector<Flow> flows;
  double feePercent;
  int survival30;
  long long median30;
  int survival50;
};

// The figures of the plans of a person who retires with a million, worked
// out by hand from the rules of a year over the 1871-2026 history.
TEST(PathFlows, ARetireesPlansOver1871To2026) {
  const ReferenceCase cases[] = {
      {"no flows", {}, 0, 96, 5945126, 95},
      {"income 20000 from year 8 with prices",
       {Income(20000, 8, std::nullopt, FlowGrowth::Prices)},
       0,
       100,
       9154806,
       100},
      {"income 12000 from year 1 fixed and 18000 from year 10 with prices",
       {Income(12000, 1, std::nullopt, FlowGrowth::Fixed),
        Income(18000, 10, std::nullopt, FlowGrowth::Prices)},
       0,
       100,
       11344730,
       100},
      {"fee 0.5%", {}, 0.5, 93, 4798373, 92},
      {"spending 15000 in years 1-12 fixed, income 200000 in year 15 fixed",
       {Spending(15000, 1, 12, FlowGrowth::Fixed), Income(200000, 15, 15, FlowGrowth::Fixed)},
       0,
       95,
       5083570,
       92},
      {"income 20000 from year 5 fixed, then with prices",
       {Income(20000, 5, std::nullopt, FlowGrowth::FixedThenPrices)},
       0,
       100,
       9338602,
       100},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PathPlan plan = MillionPlan();
    plan.flows = c.flows;
    plan.feePercent = c.feePercent;
    std::vector<PathOutcome> outcomes;
    EXPECT_EQ(SweepStartYears(History1871To2026(), plan, 0, 30, outcomes), c.survival30);
    EXPECT_EQ(std::llround(OutcomePercentile(outcomes, 50)), c.median30);
    EXPECT_EQ(SweepStartYears(History1871To2026(), plan, 0, 50, outcomes), c.survival50);
  }
}

// The rules of a year, written out plainly from their statement for a whole
// path: each flow's amount kept beside the balances, the year's income and
// withdrawal, then signal, rebalancing, ceiling, paying, markets, fee,
// prices. It shares nothing with the engine but the history.
double PlainPath(const MarketHistory& h, const PathPlan& p, int startIndex, int endIndex,
                 std::vector<double>* withdrawals = nullptr) {
  std::vector<double> amount;
  for (const Flow& f : p.flows) amount.push_back(f.amount);
  auto income = [&](int t) {
    double sum = 0.0;
    for (std::size_t f = 0; f < p.flows.size(); ++f) {
      const Flow& flow = p.flows[f];
      if (t >= flow.firstYear && (!flow.lastYear.has_value() || t <= *flow.lastYear)) {
        sum = sum + amount[f];
      }
    }
    return sum;
  };
  double expenses = p.annualExpenses;
  const double w1 = expenses - income(1);
  double bonds = w1 > 0 ? p.bondYears * w1 : 0;
  if (bonds > p.initialFunds) bonds = p.initialFunds;
  double stocks = p.initialFunds - bonds;
  const double startRatio = w1 / p.initialFunds;
  double debt = 0;
  for (int d = startIndex, t = 1; d < endIndex; ++d, ++t) {
    const double w = expenses - income(t);
    if (withdrawals) withdrawals->push_back(w);
    bool signal;
    if (p.sellAtHigh) {
      double high = h.StockPrice(d);
      for (int i = std::max(d - 5, 0); i < d; ++i) high = std::max(high, h.StockPrice(i));
      signal = h.StockPrice(d) >= high;
    } else {
      signal = w / ((stocks + bonds) - debt) <= startRatio;
    }
    if (signal && p.repayMargin && stocks >= debt) {
      stocks = stocks - debt;
      debt = 0;
    }
    if (signal && p.replenishBonds && bonds < p.bondYears * w &&
        stocks >= p.bondYears * w - bonds) {
      stocks = stocks - (p.bondYears * w - bonds);
      bonds = p.bondYears * w;
    }
    double half = stocks * 0.5;
    if (debt + w >= half && stocks > 0) {
      const double excess = (debt + w) - half;
      stocks = stocks - (excess + excess);
      half = stocks * 0.5;
      debt = half - w;
    }
    if (w <= 0) {
      stocks = stocks - w;
    } else if (bonds >= w) {
      bonds = bonds - w;
    } else {
      if (p.useMargin && !signal && debt - bonds <= half - w) {
        debt = debt + (w - bonds);
      } else {
        stocks = stocks - (w - bonds);
      }
      bonds = 0;
    }
    if (stocks >= 0) {
      stocks = (stocks / h.StockPrice(d)) * (h.StockPrice(d + 1) + h.Dividend(d));
      stocks = stocks * ((0 - p.feePercent) * 0.01 + 1);
    }
    bonds = (h.OneYearRate(d) * 0.01 + 1) * bonds;
    debt = ((p.marginPremium + h.OneYearRate(d)) * 0.01 + 1) * debt;
    const double cpiRise = h.ConsumerPrice(d + 1);
    expenses = (expenses * cpiRise) / h.ConsumerPrice(d);
    for (std::size_t f = 0; f < p.flows.size(); ++f) {
      const Flow& flow = p.flows[f];
      if (flow.growth == FlowGrowth::Prices ||
          (flow.growth == FlowGrowth::FixedThenPrices && t >= flow.firstYear)) {
        amount[f] = (amount[f] * cpiRise) / h.ConsumerPrice(d);
      }
    }
  }
  return (stocks + bonds) - debt;
}

// Plans with up to kMaxFlows flows of every growth, starting anywhere from
// the first year to past the horizon and ending before, at or after it or
// never, income now below and now far above the expenses, heavy spending
// that drives the holding negative, and fees up to 20%.
class FlowPlanSource {
 public:
  explicit FlowPlanSource(std::uint64_t seed) : random_(seed) {}

  struct Drawn {
    PathPlan plan;
    int startIndex;
    int horizon;
  };

  Drawn Next(const MarketHistory& history) {
    Drawn d;
    PathPlan& p = d.plan;
    p.initialFunds = std::round(std::pow(10.0, Uniform(3, 7)));
    p.annualExpenses = std::round(p.initialFunds * Uniform(0.01, 0.15));
    p.bondYears = Int(0, 5);
    p.useMargin = Chance(0.5);
    p.marginPremium = Int(0, 40) / 10.0;
    p.replenishBonds = Chance(0.5);
    p.repayMargin = Chance(0.5);
    p.sellAtHigh = Chance(0.5);
    p.feePercent = Chance(0.3) ? 0 : Uniform(0, 20);
    d.horizon = Int(1, 60);
    d.startIndex = Int(0, history.LastReadableIndex() - d.horizon);
    const int count = Chance(0.1) ? kMaxFlows : Int(0, 4);
    for (int f = 0; f < count; ++f) {
      Flow flow;
      // Income up to three times the expenses, spending up to twice.
      flow.amount = std::round(p.annualExpenses * Uniform(-2, 3));
      if (flow.amount == 0) flow.amount = 1;
      flow.firstYear = Chance(0.3) ? 1 : Int(1, d.horizon + 3);
      switch (Int(0, 3)) {
        case 0:
          break;  // to the end
        case 1:
          flow.lastYear = d.horizon;
          break;
        case 2:
          flow.lastYear = flow.firstYear + Int(0, 10);
          break;
        default:
          flow.lastYear = flow.firstYear + Int(d.horizon, d.horizon + 5);
      }
      flow.growth = static_cast<FlowGrowth>(Int(0, 2));
      p.flows.push_back(flow);
    }
    return d;
  }

 private:
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  std::mt19937_64 random_;
};

std::string Describe(const FlowPlanSource::Drawn& d) {
  const PathPlan& p = d.plan;
  char text[256];
  std::snprintf(text, sizeof text,
                "start %d horizon %d funds %a expenses %a bonds %a margin %d premium %a "
                "replenish %d repay %d high %d fee %a flows:",
                d.startIndex, d.horizon, p.initialFunds, p.annualExpenses, p.bondYears, p.useMargin,
                p.marginPremium, p.replenishBonds, p.repayMargin, p.sellAtHigh, p.feePercent);
  std::string s = text;
  for (const Flow& f : p.flows) {
    std::snprintf(text, sizeof text, " [%a from %d to %d, growth %d]", f.amount, f.firstYear,
                  f.lastYear.value_or(-1), static_cast<int>(f.growth));
    s += text;
  }
  return s;
}

TEST(PathFlows, RandomFlowsPlayAsThePlainRulesBitForBit) {
  FlowPlanSource source(20270103);
  const MarketHistory* histories[] = {&History1871To1998(), &History1871To2026()};
  int negativeHoldings = 0, incomeAboveSpending = 0, endsInside = 0, startsOutside = 0;
  for (int i = 0; i < 4000; ++i) {
    const MarketHistory& history = *histories[i % 2];
    const FlowPlanSource::Drawn d = source.Next(history);
    const int end = d.startIndex + d.horizon;
    std::vector<double> withdrawals;
    const double expected = PlainPath(history, d.plan, d.startIndex, end, &withdrawals);
    ASSERT_EQ(Bits(SimulatePath(history, d.plan, d.startIndex, end)), Bits(expected))
        << Describe(d);

    const std::vector<TracedYear> trace = TracePath(history, d.plan, d.startIndex, end);
    for (std::size_t k = 0; k < trace.size(); ++k) {
      ASSERT_EQ(Bits(trace[k].withdrawal), Bits(withdrawals[k])) << Describe(d) << " year " << k;
      if (trace[k].after.stocks < 0) ++negativeHoldings;
      if (trace[k].withdrawal < 0) ++incomeAboveSpending;
    }
    for (const Flow& f : d.plan.flows) {
      if (f.lastYear && *f.lastYear < d.horizon) ++endsInside;
      if (f.firstYear > d.horizon) ++startsOutside;
    }
  }
  // The draw must reach every kind of year to test it.
  EXPECT_GT(negativeHoldings, 1000);
  EXPECT_GT(incomeAboveSpending, 1000);
  EXPECT_GT(endsInside, 500);
  EXPECT_GT(startsOutside, 100);
}

// A path of no year reads no flow: the funds come back as they went in.
TEST(PathFlows, NoYearReturnsTheFunds) {
  PathPlan plan = MillionPlan();
  plan.flows = {Income(90000, 1, std::nullopt, FlowGrowth::Fixed)};
  plan.feePercent = 1;
  EXPECT_EQ(SimulatePath(History1871To2026(), plan, 40, 40), 1000000);
}

struct SetUpCase {
  const char* name;
  std::vector<Flow> flows;
  double bonds;
  double startRatio;
};

// The reserve and the keep-pace ratio measure the first year's withdrawal:
// income of year 1 lowers both, income from a later year neither, and
// income that covers year 1 leaves no reserve and a negative ratio.
TEST(PathFlows, SetUpMeasuresTheFirstYearsWithdrawal) {
  const SetUpCase cases[] = {
      {"none", {}, 80000, 0.04},
      {"income in year 1", {Income(10000, 1, 3, FlowGrowth::Fixed)}, 60000, 0.03},
      {"income from year 2", {Income(10000, 2, std::nullopt, FlowGrowth::Prices)}, 80000, 0.04},
      {"spending in year 1", {Spending(10000, 1, 1, FlowGrowth::Prices)}, 100000, 0.05},
      {"income above the expenses", {Income(50000, 1, std::nullopt, FlowGrowth::Fixed)}, 0, -0.01},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    PathPlan plan = MillionPlan();
    plan.flows = c.flows;
    const PathState s = StartPath(plan);
    EXPECT_EQ(s.bonds, c.bonds);
    EXPECT_EQ(s.stocks, 1000000 - c.bonds);
    EXPECT_EQ(s.startRatio, c.startRatio);
    EXPECT_EQ(s.expenses, 40000);
  }
}

// A year whose income covers the expenses buys stocks with the surplus and
// leaves the bonds alone; the fee then takes its share of the grown
// holding, and a negative holding pays none.
TEST(PathFlows, ASurplusBuysStocksAndTheFeeTakesItsShare) {
  const MarketHistory& h = History1871To1998();
  PathPlan plan = MillionPlan();
  plan.flows = {Income(50000, 1, std::nullopt, FlowGrowth::Fixed)};
  plan.feePercent = 1;
  PathState s = StartPath(plan);
  s.bonds = 7000;
  const double stocks = s.stocks;
  FlowAmounts flows = StartFlows(plan);
  const PlayedYear year = SimulateYear(h, s, flows, plan, 3);
  EXPECT_EQ(year.income, 50000);
  EXPECT_EQ(year.withdrawal, -10000);
  EXPECT_EQ(s.bonds, (h.OneYearRate(3) * 0.01 + 1) * 7000.0);
  const double grown = ((stocks + 10000) / h.StockPrice(3)) * (h.StockPrice(4) + h.Dividend(3));
  EXPECT_EQ(s.stocks, grown * ((0 - 1.0) * 0.01 + 1));

  PathState broke = StartPath(plan);
  broke.stocks = -60000;
  broke.bonds = 0;
  FlowAmounts brokeFlows = StartFlows(plan);
  SimulateYear(h, broke, brokeFlows, plan, 3);
  EXPECT_EQ(broke.stocks, -50000) << "a holding still negative is neither grown nor charged";
}

// How each growth moves an amount: prices from the path's start whether
// paid or not, fixed never, fixed-then-prices from the end of its first
// paid year on.
TEST(PathFlows, EachGrowthFollowsPricesFromItsOwnYear) {
  const MarketHistory& h = History1871To1998();
  const FlowGrowth growths[] = {FlowGrowth::Prices, FlowGrowth::Fixed, FlowGrowth::FixedThenPrices};
  for (const FlowGrowth growth : growths) {
    SCOPED_TRACE(static_cast<int>(growth));
    PathPlan plan = MillionPlan();
    plan.flows = {Income(1000, 3, std::nullopt, growth)};
    const std::vector<TracedYear> trace = TracePath(h, plan, 10, 16);
    double amount = 1000;
    for (int t = 1; t <= 6; ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(trace[t - 1].income, t < 3 ? 0.0 : amount);
      const int d = 10 + t - 1;
      if (growth == FlowGrowth::Prices || (growth == FlowGrowth::FixedThenPrices && t >= 3)) {
        amount = (amount * h.ConsumerPrice(d + 1)) / h.ConsumerPrice(d);
      }
    }
    EXPECT_EQ(amount == 1000, growth == FlowGrowth::Fixed);
  }
}

TEST(PathFlowsDeathTest, MoreFlowsThanThePlanHoldsStop) {
  PathPlan plan = MillionPlan();
  plan.flows.assign(kMaxFlows + 1, Income(1, 1, std::nullopt, FlowGrowth::Fixed));
  EXPECT_DEATH_IF_SUPPORTED(SimulatePath(History1871To1998(), plan, 0, 10),
                            "precondition failed: plan.flows.size");
}

}  // namespace
}  // namespace kestrum
