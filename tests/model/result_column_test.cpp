// The results grid's texts: the starting plan's fifty cells, and columns
// left blank by a late earliest year.
#include "model/result_column.h"

#include <gtest/gtest.h>

#include <string>

#include "model/field_harness.h"
#include "tests/fixtures/starting_grid.h"

namespace kestrum {
namespace {

// Takes the settings from a calculator that has started up, so they follow its real starting
// state. The two rebalancing boxes are not part of the settings, which is why callers pass them as
// true, true.
CalculatorSettings StartingPlan() {
  FieldHarness calc;
  calc.StartUp();
  return calc.Settings();
}

// Column index to years: 0 to 4 give 10, 20, 30, 40 and 50.
int HorizonOf(int k) { return kFirstHorizon + kHorizonStep * k; }

TEST(ResultColumnTest, StartingPlanGrid) {
  const CalculatorSettings plan = StartingPlan();
  for (int k = 0; k < kHorizonCount; ++k) {
    const ResultColumn column =
        FormatResultColumn(History1871To1998(), plan, HorizonOf(k), true, true);
    for (int row = 0; row < kResultRowCount; ++row) {
      SCOPED_TRACE(std::to_string(HorizonOf(k)) + " years, " + kResultRowLabels[row]);
      EXPECT_EQ(column[row], fixtures::kStartingGrid[k][row]);
    }
  }
}

TEST(ResultColumnTest, StartYearCountsOfTheStartingPlan) {
  const CalculatorSettings plan = StartingPlan();
  // Each count is 1998 - 1871 - horizon, for example 127 - 10 = 117.
  const int expected[kHorizonCount] = {117, 107, 97, 87, 77};
  for (int k = 0; k < kHorizonCount; ++k) {
    SCOPED_TRACE(HorizonOf(k));
    EXPECT_EQ(SweepResultFigures(History1871To1998(), plan, HorizonOf(k), true, true).startYears,
              expected[k]);
  }
}

TEST(ResultColumnTest, TheLastRecalculationOfStartUpShowsTheStartingGrid) {
  FieldHarness calc;
  std::vector<std::string> firstColumns;
  // The hook has to be set before StartUp, because the recalculations it records happen during
  // that call.
  calc.SetRecalculateHook([&](const FieldHarness::Recalculation& run) {
    firstColumns.push_back(FormatResultColumn(History1871To1998(), run.settings, 20,
                                              run.replenishBonds, run.repayMargin)[0]);
  });
  calc.StartUp();
  // Stops the test if the count is wrong, as front() and back() must not be called on an empty
  // vector.
  ASSERT_EQ(firstColumns.size(), 5u);
  EXPECT_EQ(firstColumns.back(), fixtures::kStartingGrid[1][0]);
  // The earlier runs had both rebalancing boxes clear, which changes the
  // 20-year survival: the hook really saw those states.
  EXPECT_NE(firstColumns.front(), fixtures::kStartingGrid[1][0]);
}

TEST(ResultColumnTest, LateEarliestYearsBlankTheLongColumns) {
  struct Case {
    int earliestYear;
    int blankFromHorizon;  // columns of this horizon and longer are blank; 60: none
  };
  // The years come in pairs around each limit. The last start year for a horizon is 1998 - horizon
  // - 1, so 1947 still fills the 50-year column and 1948 blanks it; 1987 and 1988 do the same for
  // 10 years. 2000 lies past the history's end and must blank everything too.
  const Case cases[] = {{1871, 60}, {1947, 60}, {1948, 50}, {1957, 50}, {1958, 40},
                        {1968, 30}, {1978, 20}, {1987, 20}, {1988, 10}, {2000, 10}};
  for (const Case& c : cases) {
    CalculatorSettings plan = StartingPlan();
    plan.m_earliestYear = c.earliestYear;
    for (int k = 0; k < kHorizonCount; ++k) {
      SCOPED_TRACE("earliest " + std::to_string(c.earliestYear) + ", " +
                   std::to_string(HorizonOf(k)) + " years");
      const ResultColumn column =
          FormatResultColumn(History1871To1998(), plan, HorizonOf(k), true, true);
      const bool blank = HorizonOf(k) >= c.blankFromHorizon;
      // A column is blank as a whole or not at all, survival included.
      for (const std::string& cell : column) EXPECT_EQ(cell.empty(), blank);
    }
  }
}

TEST(ResultColumnTest, OneStartYearShowsOneFigureEverywhere) {
  CalculatorSettings plan = StartingPlan();
  // 1947 is the last year with a 50-year path, so the sweep has a single final value and every
  // money row must show it.
  plan.m_earliestYear = 1947;
  const ResultFigures figures = SweepResultFigures(History1871To1998(), plan, 50, true, true);
  EXPECT_EQ(figures.startYears, 1);
  // The one path, 1947 to 1996, ends with $140,180: a survivor.
  const ResultColumn column = FormatResultFigures(figures);
  EXPECT_EQ(column[0], "100%");
  for (std::size_t row = 1; row < column.size(); ++row) EXPECT_EQ(column[row], "$140180") << row;
}

TEST(ResultColumnTest, SurvivalRunsFromNoneToAll) {
  CalculatorSettings plan = StartingPlan();
  plan.m_annualExpenses = 500;  // half the funds a year: no path lasts 20 years
  plan.m_bondYears = 0;
  plan.m_useMargin = false;
  EXPECT_EQ(FormatResultColumn(History1871To1998(), plan, 20, true, true)[0], "0%");
  // The rate in the settings stays as it was; only the expenses and the horizon change between the
  // two checks.
  plan.m_annualExpenses = 1;
  EXPECT_EQ(FormatResultColumn(History1871To1998(), plan, 50, true, true)[0], "100%");
}

// Maximum first, minimum last; no start years leave every text empty.
TEST(ResultColumnTest, FiguresRunFromTheMaximumDownAndNoneGiveEmptyTexts) {
  const ResultFigures figures =
      SweepResultFigures(History1871To1998(), StartingPlan(), 30, true, true);
  for (std::size_t i = 1; i < figures.finalValues.size(); ++i) {
    // Equal neighbours are allowed, as a sweep with few start years can repeat a value.
    EXPECT_GE(figures.finalValues[i - 1], figures.finalValues[i]) << "row " << i;
  }
  ResultFigures empty;
  for (const std::string& cell : FormatResultFigures(empty)) EXPECT_TRUE(cell.empty());
}

}  // namespace
}  // namespace kestrum
