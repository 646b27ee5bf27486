#include "engine/path_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace kestrum {
namespace {

long long Dollars(double v) { return std::llround(v); }
long long Cents(double v) { return std::llround(v * 100); }

// Paths of a plan of funds 100,000, premium 2, by default expenses 5,000
// and two years in bonds from 1871 for ten years. The dollars were checked
// against a separate model of the yearly rules written apart from the
// engine.
struct PathCase {
  const char* name;
  double bondYears;
  double annualExpenses;
  int startIndex;
  int endIndex;
  bool useMargin;
  bool replenishBonds;
  bool repayMargin;
  bool sellAtHigh;
  long long dollars;
};

// The paths with no bonds and heavy spending, and from 1929, force sales
// through the half-stock ceiling, which sells exactly what it repays.
const PathCase kPathCases[] = {
    {"reserve_pays_two_years_then_stocks_keep_pace", 2, 5000, 0, 10, false, false, false, false,
     159657},
    {"reserve_pays_two_years_then_stocks_price_high", 2, 5000, 0, 10, false, false, false, true,
     159657},
    {"borrows_between_five_year_highs", 2, 5000, 0, 10, true, false, false, true, 174493},
    {"every_option_repays_and_tops_up", 2, 5000, 0, 10, true, true, true, true, 167781},
    {"no_bonds_heavy_spending_goes_negative", 0, 30000, 0, 10, false, false, false, false, -128740},
    {"no_year_every_option", 2, 5000, 5, 5, true, true, true, true, 100000},
    {"no_year_no_option", 2, 5000, 5, 5, false, false, false, false, 100000},
    {"reserve_capped_at_the_funds", 30, 5000, 0, 10, false, false, false, false, 115833},
    {"from_1929_borrowing_under_the_ceiling", 0, 5000, 58, 68, true, false, false, true, 31905},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathCases : public testing::TestWithParam<PathCase> {};

TEST_P(PathCases, FinalNetWorth) {
  const PathCase& c = GetParam();
  const double result =
      SimulatePath(History1871To1998(), 100000, c.bondYears, c.annualExpenses, c.startIndex,
                   c.endIndex, c.useMargin, 2, c.replenishBonds, c.repayMargin, c.sellAtHigh);
  EXPECT_EQ(Dollars(result), c.dollars);
}

INSTANTIATE_TEST_SUITE_P(ReferencePlan, PathCases, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& c) {
                           return std::string(c.param.name);
                         });

TEST(SimulatePath, NoYearReturnsTheFundsExactly) {
  EXPECT_EQ(SimulatePath(History1871To1998(), 1234.5, 0.3, 17, 40, 40, true, 2, true, true, false),
            1234.5);
  EXPECT_EQ(SimulatePath(History1871To1998(), 1234.5, 0.3, 17, 41, 40, true, 2, true, true, true),
            1234.5);
}

struct TraceRow {
  int year;
  bool sellSignal;
  long long stocks;
  long long bonds;
  long long marginDebt;
  long long nextExpenses;
};

// Every option on, year by year: signals, top-ups, borrowing and the
// repayment of 1880.
TEST(SimulateYear, EveryOptionYearByYear) {
  const TraceRow kRows[] = {
      {1871, true, 103784, 5317, 0, 5080},   {1872, true, 110138, 5477, 0, 5160},
      {1873, true, 102822, 5591, 0, 4960},   {1874, false, 107456, 674, 0, 4600},
      {1875, false, 112663, 0, 4199, 4320},  {1876, false, 97254, 0, 9144, 4360},
      {1877, false, 94241, 0, 14453, 3680},  {1878, false, 109029, 0, 19384, 3320},
      {1879, false, 161716, 0, 24123, 4000}, {1880, true, 163577, 4204, 0, 3760},
  };
  const PathPlan plan{.bondYears = 2,
                      .useMargin = true,
                      .marginPremium = 2,
                      .replenishBonds = true,
                      .repayMargin = true,
                      .sellAtHigh = true};
  PathState s = StartPath({.initialFunds = 100000, .bondYears = 2, .annualExpenses = 5000});
  for (const TraceRow& row : kRows) {
    SCOPED_TRACE(row.year);
    EXPECT_EQ(SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(row.year))
                  .sellSignal,
              row.sellSignal);
    EXPECT_EQ(Dollars(s.stocks), row.stocks);
    EXPECT_EQ(Dollars(s.bonds), row.bonds);
    EXPECT_EQ(Dollars(s.marginDebt), row.marginDebt);
    EXPECT_EQ(Dollars(s.expenses), row.nextExpenses);
  }
  EXPECT_EQ(Dollars(NetWorth(s)), 167781);
}

// The ceiling fires in 1873 with no debt: it sells twice the excess and
// leaves the same amount as a credit, so the net worth does not move.
TEST(SimulateYear, CeilingWithoutDebtLeavesACreditOfWhatItSold) {
  const PathPlan plan{.marginPremium = 2};
  PathState s = StartPath({.initialFunds = 100000, .bondYears = 0, .annualExpenses = 30000});
  SimulateYear(History1871To1998(), s, plan, 0);
  SimulateYear(History1871To1998(), s, plan, 1);
  EXPECT_FALSE(SimulateYear(History1871To1998(), s, plan, 2).sellSignal);
  EXPECT_EQ(Cents(s.stocks), 1852725);
  EXPECT_EQ(Cents(s.marginDebt), -661394);
}

// From 1929 with no bonds, 1933 starts with debt plus spending above half
// the holding: the ceiling sells twice the excess of 1,464.52 and the debt
// falls by as much; the tie that follows (debt plus spending exactly half the
// holding) allows the year's spending to be borrowed.
TEST(SimulateYear, CeilingSaleEqualsRepaymentIn1933) {
  const PathPlan plan{.useMargin = true, .marginPremium = 2, .sellAtHigh = true};
  PathState s = StartPath({.initialFunds = 100000, .bondYears = 0, .annualExpenses = 5000});
  for (int year = 1929; year < 1933; ++year)
    SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(year));
  EXPECT_EQ(Cents(s.stocks), 3533567);
  EXPECT_EQ(Cents(s.marginDebt), 1536042);
  EXPECT_EQ(Cents(s.expenses), 377193);

  PathState ceiling = s;
  const double halfStocks = ApplyHalfStockCeiling(ceiling, ceiling.expenses);
  EXPECT_EQ(Cents(ceiling.stocks), 3240663);
  EXPECT_EQ(Cents(ceiling.marginDebt), 1243139);
  EXPECT_EQ(ceiling.marginDebt + ceiling.expenses, halfStocks);

  EXPECT_FALSE(
      SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(1933)).sellSignal);
  EXPECT_EQ(Cents(s.stocks), 5018686);
  EXPECT_EQ(Cents(s.marginDebt), 1676395);
  EXPECT_EQ(s.bonds, 0);
  EXPECT_EQ(Dollars(SimulatePath(History1871To1998(), 100000, 0, 5000, 58, 68, true, 2, false,
                                 false, true)),
            31905);
}

// The forced sale of 1933 at other sizes of the same plan: however the last
// bits of the sale fall, the debt it leaves ties with the limit and the
// year's spending is borrowed, so every size ends the year in proportion.
TEST(SimulateYear, AfterAForcedSaleTheTieBorrowsAtEverySize) {
  const PathPlan plan{.useMargin = true, .marginPremium = 2, .sellAtHigh = true};
  // Funds of 87,100, 174,200, 349,700 and 365,300 are among the sizes at
  // which a debt lowered by the sale missed the tie by a last bit.
  for (double scale : {0.01, 0.871, 1.0, 1.742, 3.497, 3.653, 10.0, 1234.5, 1e6 / 7, 3e9}) {
    SCOPED_TRACE(scale);
    PathState s =
        StartPath({.initialFunds = 100000 * scale, .bondYears = 0, .annualExpenses = 5000 * scale});
    for (int year = 1929; year < 1933; ++year)
      SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(year));
    PathState ceiling = s;
    const double halfStocks = ApplyHalfStockCeiling(ceiling, ceiling.expenses);
    ASSERT_LT(ceiling.stocks, s.stocks) << "the ceiling must fire";
    EXPECT_TRUE(WithinHalfStocks(ceiling, halfStocks, ceiling.expenses));

    SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(1933));
    EXPECT_NEAR(s.stocks, 50186.86 * scale, 0.01 * scale) << "1933's spending was sold";
    EXPECT_NEAR(s.marginDebt, 16763.95 * scale, 0.01 * scale);
  }
}

struct CeilingCase {
  const char* name;
  double stocks;
  double marginDebt;
  double expenses;
  bool fires;
  double stocksAfter;
};

// Whether it fires: debt plus spending at or above half a positive holding.
const CeilingCase kCeilingCases[] = {
    {"below_half", 1000, 100, 50, false, 1000},
    {"above_half", 1000, 600, 50, true, 700},
    {"spending_alone_with_no_debt", 1000, 0, 700, true, 600},
    {"credit_absorbs_spending", 1000, -300, 600, false, 1000},
    {"zero_holding_never", 0, 100, 50, false, 0},
    {"negative_holding_never", -50, 100, 50, false, -50},
};

TEST(ApplyHalfStockCeiling, FiresAtHalfAndKeepsNetWorth) {
  for (const CeilingCase& c : kCeilingCases) {
    SCOPED_TRACE(c.name);
    PathState s;
    s.stocks = c.stocks;
    s.bonds = 7;
    s.marginDebt = c.marginDebt;
    s.expenses = c.expenses;
    const double before = NetWorth(s);
    const double half = ApplyHalfStockCeiling(s, s.expenses);
    EXPECT_EQ(half, s.stocks * 0.5);
    EXPECT_EQ(NetWorth(s), before) << "the sale must raise exactly what it repays";
    EXPECT_EQ(s.stocks, c.stocksAfter);
    EXPECT_EQ(s.marginDebt, c.marginDebt - (c.stocks - c.stocksAfter));
    if (c.fires) {
      EXPECT_EQ(s.marginDebt + s.expenses, half);
    }
  }
}

TEST(SimulateYear, PriceHighSignal) {
  const PathPlan plan{.sellAtHigh = true};
  struct {
    int year;
    bool signal;
  } const kYears[] = {{1871, true},  {1872, true}, {1873, true}, {1874, false},
                      {1879, false}, {1880, true}, {1929, true}, {1930, false}};
  for (const auto& y : kYears) {
    PathState s = StartPath({.initialFunds = 1000, .bondYears = 0, .annualExpenses = 10});
    EXPECT_EQ(SimulateYear(History1871To1998(), s, plan, History1871To1998().YearToIndex(y.year))
                  .sellSignal,
              y.signal)
        << y.year;
  }
}

TEST(SimulateYear, KeepPaceSignalSigns) {
  const PathPlan plan{};
  // First year with whole-dollar funds: the share equals the start ratio.
  PathState s = StartPath({.initialFunds = 1000, .bondYears = 2, .annualExpenses = 50});
  EXPECT_TRUE(SimulateYear(History1871To1998(), s, plan, 10).sellSignal);

  PathState broke = StartPath({.initialFunds = 1000, .bondYears = 0, .annualExpenses = 50});
  broke.stocks = -10;
  EXPECT_TRUE(SimulateYear(History1871To1998(), broke, plan, 10).sellSignal)
      << "a negative net worth turns the signal on";

  PathState zero = StartPath({.initialFunds = 1000, .bondYears = 0, .annualExpenses = 50});
  zero.stocks = 0;
  EXPECT_FALSE(SimulateYear(History1871To1998(), zero, plan, 10).sellSignal)
      << "a net worth of zero turns it off";
}

TEST(SimulateYear, NegativeHoldingIsNotGrownAndCreditEarnsMarginRate) {
  const PathPlan plan{.marginPremium = 2};
  PathState s;
  s.stocks = -100;
  s.bonds = 0;
  s.marginDebt = -200;
  s.expenses = 10;
  s.startRatio = 0.05;
  SimulateYear(History1871To1998(), s, plan, 0);
  EXPECT_EQ(s.stocks, -110);  // expenses sold, nothing grown
  EXPECT_EQ(s.marginDebt, ((2 + History1871To1998().OneYearRate(0)) * 0.01 + 1) * -200.0);
}

TEST(SimulateYear, RebalancingMovesNothingWhenStocksFallShort) {
  const PathPlan plan{.bondYears = 5,
                      .marginPremium = 2,
                      .replenishBonds = true,
                      .repayMargin = true,
                      .sellAtHigh = true};
  PathState s;
  s.stocks = 30;
  s.bonds = 0;
  s.marginDebt = 40;
  s.expenses = 10;
  s.startRatio = 0.01;
  // Debt 40 > stocks 30: no repayment; need 50 > stocks 30: no top-up.
  // The ceiling then fires (40 + 10 >= 15) and sells 2 * 35 = 70.
  SimulateYear(History1871To1998(), s, plan, 0);
  EXPECT_EQ(s.stocks, 30 - 70 - 10);
  EXPECT_EQ(s.bonds, 0);
  EXPECT_EQ(s.marginDebt, ((2 + History1871To1998().OneYearRate(0)) * 0.01 + 1) * (40.0 - 70));
}

TEST(StartPath, ReserveCappedAtTheFunds) {
  const PathState capped =
      StartPath({.initialFunds = 100000, .bondYears = 30, .annualExpenses = 5000});
  EXPECT_EQ(capped.bonds, 100000);
  EXPECT_EQ(capped.stocks, 0);
  const PathState exact =
      StartPath({.initialFunds = 100000, .bondYears = 20, .annualExpenses = 5000});
  EXPECT_EQ(exact.bonds, 100000);
  EXPECT_EQ(exact.stocks, 0);
  const PathState partial =
      StartPath({.initialFunds = 1000, .bondYears = 2.5, .annualExpenses = 50});
  EXPECT_EQ(partial.bonds, 125);
  EXPECT_EQ(partial.stocks, 875);
  EXPECT_EQ(partial.startRatio, 0.05);
}

}  // namespace
}  // namespace kestrum
