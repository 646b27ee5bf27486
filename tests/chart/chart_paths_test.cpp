// What the chart shows against what the grid shows: the same start years,
// the same final values to the bit, the same count of failures.
#include "chart/chart_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chart/path_list.h"
#include "engine/market_series.h"
#include "engine/path_simulation.h"
#include "engine/start_year_sweep.h"
#include "model/path_plan.h"
#include "model/result_column.h"

namespace kestrum::chart {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The two flags stand beside the settings because ComputeChartPaths and PathPlanOf take them as
// separate arguments.
struct Plan {
  const char* name;
  CalculatorSettings settings;
  bool replenishBonds = true;
  bool repayMargin = true;
};

std::vector<Plan> Plans() {
  std::vector<Plan> plans;
  plans.push_back({"starting plan", {}});
  // Set before the 1960 plan is copied from this entry, so both spend 50 a year.
  plans.back().settings.m_annualExpenses = 50;
  CalculatorSettings spender;
  spender.m_initialFunds = 100000;
  spender.m_annualExpenses = 7000;
  spender.m_useMargin = false;
  // The entry holds its own copy of spender, so turning on m_sellAtHigh below changes only the
  // next plan.
  plans.push_back({"spending 7% without margin", spender});
  spender.m_sellAtHigh = true;
  plans.push_back({"spending 7% selling at highs", spender, false, true});
  CalculatorSettings late = plans.front().settings;
  // Forty years from 1960 run past 1998, so the longer horizons have no start year here and reach
  // the tests' empty-chart branches.
  late.m_earliestYear = 1960;
  plans.push_back({"from 1960", late});
  return plans;
}

TEST(ChartPaths, FinalValuesAndFailuresAreTheGrids) {
  for (const Plan& plan : Plans()) {
    for (int horizon = kFirstHorizon; horizon <= 50; horizon += kHorizonStep) {
      SCOPED_TRACE(std::string(plan.name) + ", " + std::to_string(horizon) + " years");
      const CalculatorSettings& s = plan.settings;
      std::vector<PathOutcome> outcomes;
      const int survival =
          SweepStartYears(History1871To1998(), PathPlanOf(s, plan.replenishBonds, plan.repayMargin),
                          History1871To1998().YearToIndex(s.m_earliestYear), horizon, outcomes);
      const ChartPaths paths = ComputeChartPaths(History1871To1998(), s, plan.replenishBonds,
                                                 plan.repayMargin, horizon, false);
      // A fatal check: with equal counts, finding each outcome's year among the paths below also
      // shows that the chart has no extra path.
      ASSERT_EQ(static_cast<std::size_t>(paths.PathCount()), outcomes.size());
      // Keyed by start year, so the comparison does not depend on the order in which the sweep
      // returns its outcomes.
      std::map<int, double> finals;
      int failed = 0;
      for (int i = 0; i < paths.PathCount(); ++i) {
        finals[paths.StartYear(i)] = paths.FinalValue(i);
        // A path has horizon + 1 points, from 0 to horizon. In a nominal chart the last one is the
        // final value and point 0 is the initial funds.
        EXPECT_EQ(Bits(paths.Shown(i, horizon)), Bits(paths.FinalValue(i)));
        EXPECT_EQ(paths.Shown(i, 0), s.m_initialFunds);
        failed += paths.Failed(i) ? 1 : 0;
      }
      int belowZero = 0;
      for (const PathOutcome& o : outcomes) {
        EXPECT_EQ(Bits(finals.at(o.startYear)), Bits(o.finalValue)) << o.startYear;
        // Only a value below zero counts as a failure; a path that ends at exactly 0 has lasted.
        belowZero += o.finalValue < 0 ? 1 : 0;
      }
      EXPECT_EQ(failed, belowZero);
      EXPECT_EQ(paths.survivors, paths.PathCount() - failed);
      // The percentage and the "lasted" title are checked only where there are paths; an empty
      // chart names the earliest year instead.
      if (paths.PathCount() > 0) {
        EXPECT_EQ(paths.SurvivalPercent(), survival);
        EXPECT_EQ(ChartTitle(paths), std::to_string(horizon) +
                                         " years: " + std::to_string(paths.survivors) + " of " +
                                         std::to_string(paths.PathCount()) +
                                         " start years lasted (" + std::to_string(survival) + "%)");
      } else {
        EXPECT_EQ(ChartTitle(paths), std::to_string(horizon) + " years: no start year from " +
                                         std::to_string(s.m_earliestYear));
      }
    }
  }
}

// The start years a description says ran out of money, its ranges spelled
// out: "1906, 1907 and 1965 to 1969" is five years.
std::vector<int> YearsSaidToFail(const std::string& description) {
  const std::string lead = "Ran out of money: ";
  const std::size_t at = description.find(lead);
  // No such sentence means no failures, and the empty result then equals the empty list the caller
  // built from Failed().
  if (at == std::string::npos) return {};
  std::string list = description.substr(at + lead.size());
  // Keeps the text up to the sentence's full stop, so whatever the description says next is not
  // parsed as years.
  list = list.substr(0, list.find('.'));
  // Leaves one separator to split on: "1906, 1907 and 1965 to 1969" becomes "1906, 1907, 1965 to
  // 1969".
  for (std::size_t p; (p = list.find(" and ")) != std::string::npos;) list.replace(p, 5, ", ");
  std::vector<int> years;
  std::size_t start = 0;
  while (start <= list.size()) {
    // For the last item find gives npos, which min turns into the list's end. In the example's 24
    // characters the items start at 0, 6 and 12; the next start is 26, which ends the loop.
    const std::size_t end = std::min(list.find(", ", start), list.size());
    const std::string item = list.substr(start, end - start);
    const std::size_t to = item.find(" to ");
    const int first = std::stoi(item.substr(0, to));
    // A single year is a range of one. For "1965 to 1969" the separator is at 4, so the last year
    // is read from position 8, and the loop below includes both ends.
    const int last = to == std::string::npos ? first : std::stoi(item.substr(to + 4));
    for (int y = first; y <= last; ++y) years.push_back(y);
    start = end + 2;
  }
  return years;
}

TEST(ChartPaths, TheDescriptionNamesEveryStartYearThatRanOut) {
  for (const Plan& plan : Plans()) {
    for (int horizon = kFirstHorizon; horizon <= 50; horizon += kHorizonStep) {
      for (const bool real : {false, true}) {
        SCOPED_TRACE(std::string(plan.name) + ", " + std::to_string(horizon) + " years" +
                     (real ? ", start-year dollars" : ""));
        const ChartPaths paths =
            ComputeChartPaths(History1871To1998(), plan.settings, plan.replenishBonds,
                              plan.repayMargin, horizon, real);
        const std::string description = ChartDescription(paths);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: the description must open with the title and a full stop.
        EXPECT_EQ(description.rfind(ChartTitle(paths) + ".", 0), 0u) << description;
        std::vector<int> failed;
        for (int i = 0; i < paths.PathCount(); ++i) {
          if (paths.Failed(i)) failed.push_back(paths.StartYear(i));
        }
        // Comparing vectors also checks order and repeats: the years must be named once each, in
        // the order of the paths.
        EXPECT_EQ(YearsSaidToFail(description), failed) << description;
        if (paths.PathCount() > 0 && failed.empty()) {
          EXPECT_NE(description.find("None ran out of money."), std::string::npos);
        }
        // The phrase must be there exactly when the chart is in start-year dollars and has a path;
        // an empty chart leaves it out even when real is set.
        EXPECT_EQ(description.find("dollars of its start year") != std::string::npos,
                  real && paths.PathCount() > 0);
      }
    }
  }
}

// In start-year dollars every point is divided by the price level's growth
// since the start year; the nominal figures and the outcome stay.
TEST(ChartPaths, StartYearDollarsDivideByThePriceLevel) {
  for (const Plan& plan : Plans()) {
    SCOPED_TRACE(plan.name);
    const ChartPaths nominal =
        ComputeChartPaths(History1871To1998(), plan.settings, true, true, 30, false);
    const ChartPaths real =
        ComputeChartPaths(History1871To1998(), plan.settings, true, true, 30, true);
    ASSERT_EQ(real.PathCount(), nominal.PathCount());
    EXPECT_EQ(real.survivors, nominal.survivors);
    if (real.PathCount() > 0) {
      EXPECT_EQ(ChartTitle(real), ChartTitle(nominal) + ", in start-year dollars");
    }
    for (int i = 0; i < real.PathCount(); ++i) {
      // The start year's row in the history is also its row in kConsumerPrice, so start + k is the
      // price level k years on.
      const int start = History1871To1998().YearToIndex(real.StartYear(i));
      for (int k = 0; k <= 30; ++k) {
        // Multiplies first and divides second, because another order can round differently and the
        // check is to the bit. If prices rise from 100 to 150, 300 is shown as 300 * 100 / 150 =
        // 200.
        const double expected =
            (nominal.Shown(i, k) * kConsumerPrice[start]) / kConsumerPrice[start + k];
        ASSERT_EQ(Bits(real.Shown(i, k)), Bits(expected)) << real.StartYear(i) << " +" << k;
      }
      // FinalValue stays nominal in both charts; only the Shown points are converted.
      EXPECT_EQ(Bits(real.FinalValue(i)), Bits(nominal.FinalValue(i)));
    }
  }
}

// A history of twelve rows, the fewest a file may hold: no horizon of the
// grid but 10 years has a start year in it, and the chart's 30 years none.
const MarketHistory& TwelveRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const MarketHistory history(1990, {10, 11, 9, 12, 13, 12, 14, 15, 13, 16, 18, 17},
                                     {0.3, 0.3, 0.2, 0.3, 0.4, 0.4, 0.4, 0.5, 0.4, 0.5, 0.5, 0.5},
                                     {100, 102, 104, 105, 107, 110, 112, 113, 115, 118, 120, 123},
                                     {5, 4.5, 4, 3.5, 3, 3.5, 4, 4.5, 5, 5.5, 5, 4.5});
  return history;
}

// One recalculation's single run gives the grid of five sweeps and the
// chart of its own sweep, to the bit.
// A column in start-year dollars from the plain sweep: each start year's
// final value as the chart converts it, sorted again, read as the grid
// reads its rows; survival as it was.
ResultFigures StartYearFigures(const MarketHistory& history, const CalculatorSettings& settings,
                               int horizon, bool replenishBonds, bool repayMargin) {
  std::vector<PathOutcome> outcomes;
  ResultFigures figures;
  figures.survivalPercent =
      SweepStartYears(history, PathPlanOf(settings, replenishBonds, repayMargin),
                      history.YearToIndex(settings.m_earliestYear), horizon, outcomes);
  figures.startYears = static_cast<std::int32_t>(outcomes.size());
  // Leaves the remaining figures at their defaults, and keeps back() and front() below from being
  // called on an empty vector.
  if (outcomes.empty()) return figures;
  for (PathOutcome& o : outcomes) {
    // Each start year has its own price growth, so the conversion can change the order: 300 after
    // prices tripled becomes 100 and falls below a 200 whose prices stood still. Hence the second
    // sort.
    o.finalValue =
        InStartYearDollars(history, o.finalValue, history.YearToIndex(o.startYear), horizon);
  }
  std::sort(outcomes.begin(), outcomes.end(), [](const PathOutcome& a, const PathOutcome& b) {
    // Puts NaN after all numbers. A bare < would make NaN equivalent to everything, which breaks
    // the strict weak ordering std::sort requires.
    return !std::isnan(a.finalValue) && (std::isnan(b.finalValue) || a.finalValue < b.finalValue);
  });
  // With the outcomes ascending, the first row takes the last outcome and the last row the first
  // one; the percentiles fill the rows from index 1 in the order of kResultPercentiles.
  figures.finalValues.front() = outcomes.back().finalValue;
  for (std::size_t i = 0; i < std::size(kResultPercentiles); ++i) {
    figures.finalValues[i + 1] = OutcomePercentile(outcomes, kResultPercentiles[i]);
  }
  figures.finalValues.back() = outcomes.front().finalValue;
  return figures;
}

TEST(ChartPaths, TheGridAndTheChartFromOneRunAreTheirOwnSweeps) {
  const struct {
    const char* name;
    const MarketHistory& history;
  } histories[] = {{"1871-1998", History1871To1998()},
                   {"1871-2026", History1871To2026()},
                   {"twelve rows from 1990", TwelveRows()}};
  for (const auto& h : histories) {
    // Taken by value, because the earliest year may be changed for this history only.
    for (Plan plan : Plans()) {
      // Lifts a start before the history's first row up to that row: the 1960 plan starts in 1990
      // on the twelve rows.
      if (plan.settings.m_earliestYear < h.history.FirstYear()) {
        plan.settings.m_earliestYear = h.history.FirstYear();
      }
      for (int horizon = kFirstHorizon; horizon <= 50; horizon += kHorizonStep) {
        for (const bool real : {false, true}) {
          SCOPED_TRACE(std::string(h.name) + ", " + plan.name + ", chart of " +
                       std::to_string(horizon) + " years" + (real ? " in start-year dollars" : ""));
          const GridAndChart shown = ComputeGridAndChart(
              h.history, plan.settings, plan.replenishBonds, plan.repayMargin, horizon, real);
          for (int k = 0; k < kHorizonCount; ++k) {
            // Column k covers kFirstHorizon + kHorizonStep * k years, whatever horizon the chart
            // has. The real flag applies to the grid as well, so its expected figures then come
            // from StartYearFigures.
            const ResultFigures own =
                real
                    ? StartYearFigures(h.history, plan.settings, kFirstHorizon + kHorizonStep * k,
                                       plan.replenishBonds, plan.repayMargin)
                    : SweepResultFigures(h.history, plan.settings, kFirstHorizon + kHorizonStep * k,
                                         plan.replenishBonds, plan.repayMargin);
            const ResultFigures& got = shown.grid[static_cast<std::size_t>(k)];
            ASSERT_EQ(got.startYears, own.startYears) << "column " << k;
            ASSERT_EQ(got.survivalPercent, own.survivalPercent) << "column " << k;
            for (std::size_t row = 0; row < own.finalValues.size(); ++row) {
              ASSERT_EQ(Bits(got.finalValues[row]), Bits(own.finalValues[row]))
                  << "column " << k << ", row " << row;
            }
          }
          const ChartPaths own = ComputeChartPaths(h.history, plan.settings, plan.replenishBonds,
                                                   plan.repayMargin, horizon, real);
          const ChartPaths& chart = shown.chart;
          ASSERT_EQ(chart.horizon, own.horizon);
          ASSERT_EQ(chart.realDollars, own.realDollars);
          ASSERT_EQ(chart.nominal.firstStartYear, own.nominal.firstStartYear);
          ASSERT_EQ(chart.PathCount(), own.PathCount());
          ASSERT_EQ(chart.survivors, own.survivors);
          // Sizes are asserted before the loops, which index both vectors up to own's size.
          ASSERT_EQ(chart.nominal.netWorths.size(), own.nominal.netWorths.size());
          for (std::size_t i = 0; i < own.nominal.netWorths.size(); ++i) {
            ASSERT_EQ(Bits(chart.nominal.netWorths[i]), Bits(own.nominal.netWorths[i])) << i;
          }
          ASSERT_EQ(chart.shown.size(), own.shown.size());
          for (std::size_t i = 0; i < own.shown.size(); ++i) {
            ASSERT_EQ(Bits(chart.shown[i]), Bits(own.shown[i])) << i;
          }
        }
      }
    }
  }
}

// "Copy path": the list's headings, then a row a year of plain numbers
// that read back as the very doubles the chart shows, for a spreadsheet;
// nothing while no path is listed. Over 1871-1998, nominal and in
// start-year dollars.
TEST(PathTableText, TheHeadingsThenPlainNumbersThatReadBackAsTheChartsFigures) {
  const MarketHistory& history = History1871To1998();
  CalculatorSettings plan;
  plan.m_annualExpenses = 50;
  EXPECT_EQ(PathTableText(PathTable{}), "");
  for (const bool real : {false, true}) {
    SCOPED_TRACE(real ? "start-year dollars" : "nominal");
    const ChartPaths paths = ComputeChartPaths(history, plan, true, true, 30, real);
    // Relies on the paths being consecutive start years, so the distance from the first one is the
    // index.
    const int path = 1966 - paths.StartYear(0);
    const PathTable table = PathListTable(history, plan, true, true, 1966, 30, real);
    std::istringstream text(PathTableText(table));
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(text, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      // getline yields no cell after a trailing tab, so a row whose last figure is empty comes out
      // one cell short and fails the size check below.
      for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
      lines.push_back(cells);
    }
    // One line of headings and thirty years.
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], table.headings);
    for (int k = 1; k <= 30; ++k) {
      const std::vector<std::string>& row = lines[static_cast<std::size_t>(k)];
      ASSERT_EQ(row.size(), 7u);
      // Row 1 is the start year 1966 itself but carries the chart's point 1; row 30 is 1995 with
      // point 30. The starting funds at point 0 have no row.
      EXPECT_EQ(row[0], std::to_string(1965 + k));
      EXPECT_TRUE(row[1] == "on" || row[1] == "off") << row[1];
      // Rules out a dollar sign, thousands separators, "inf" and "nan", which would not paste as
      // plain numbers.
      EXPECT_EQ(row[6].find_first_not_of("-0123456789.e+"), std::string::npos) << row[6];
      EXPECT_EQ(Bits(std::strtod(row[6].c_str(), nullptr)), Bits(paths.Shown(path, k))) << k;
    }
  }
}

}  // namespace
}  // namespace kestrum::chart
