/*
 * Runs the start-year sweeps and turns their outcomes into the result grid's figures and texts. A
 * sweep fills a list of path outcomes, FiguresOf picks the survival and the order statistics from
 * it, and the formatting functions write those as cells or as a tab-separated table. The lists
 * must be in ascending order of final value when FiguresOf reads them, so a change into start-year
 * dollars sorts them again first. A count of zero start years travels with the figures and keeps a
 * column blank.
 */
#include "model/result_column.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/horizon_sweep.h"
#include "engine/start_year_sweep.h"
#include "model/format_text.h"
#include "model/path_plan.h"

namespace kestrum {

namespace {

// The nine order statistics of a sorted list, as the grid reads them.
ResultFigures FiguresOf(std::int32_t survivalPercent, const std::vector<PathOutcome>& outcomes) {
  // Expects the outcomes sorted from lowest to highest and writes them the other way round: the
  // largest goes into the first slot, the percentiles into the slots after it and the smallest
  // into the last.
  ResultFigures figures;
  figures.survivalPercent = survivalPercent;
  figures.startYears = static_cast<std::int32_t>(outcomes.size());
  // Must come before front() and back(), which an empty list does not have. The zero in startYears
  // tells the formatting functions to leave the column blank.
  if (outcomes.empty()) return figures;
  figures.finalValues.front() = outcomes.back().finalValue;
  for (std::size_t i = 0; i < std::size(kResultPercentiles); ++i) {
    figures.finalValues[i + 1] = OutcomePercentile(outcomes, kResultPercentiles[i]);
  }
  figures.finalValues.back() = outcomes.front().finalValue;
  return figures;
}

// The outcomes' final values in dollars of each one's start year, sorted
// again as the sweep sorts (not-a-number last).
void ToStartYearDollars(const MarketHistory& history, int horizon,
                        std::vector<PathOutcome>& outcomes) {
  for (PathOutcome& o : outcomes) {
    // The factor differs from path to path, so the order can turn: 100 over prices that doubled
    // becomes 50 and falls behind a 90 whose prices stood still.
    o.finalValue =
        InStartYearDollars(history, o.finalValue, history.YearToIndex(o.startYear), horizon);
  }
  std::stable_sort(outcomes.begin(), outcomes.end(),
                   [](const PathOutcome& a, const PathOutcome& b) {
                     // Not-a-number compares false with everything, and a bare "<" would then give
                     // the sort an inconsistent order. These two lines rank it above all numbers,
                     // and equal to itself.
                     if (std::isnan(a.finalValue)) return false;
                     return std::isnan(b.finalValue) || a.finalValue < b.finalValue;
                   });
}

}  // namespace

double InStartYearDollars(const MarketHistory& history, double value, std::int32_t startIndex,
                          std::int32_t years) {
  // Both indexes must lie within the history, so the path has to end inside it. A value of 200
  // with price levels of 10 and 20 gives 200 * 10 / 20 = 100.
  const double start = history.ConsumerPrice(startIndex);
  const double end = history.ConsumerPrice(startIndex + years);
  // Near the largest double the product would be infinite where the
  // quotient is not: the price levels' ratio is taken first there.
  const double scaled = value * start;
  // 1e308 at price levels of 20 and 40 overflows as a product, but times the ratio 0.5 it is
  // 5e307. A value that is itself infinite or not-a-number takes the first way and stays so.
  return std::isfinite(scaled) || !std::isfinite(value) ? scaled / end : value * (start / end);
}

const char* GridDollarsLabel(GridDollars dollars) {
  return dollars == GridDollars::StartYear ? "In start-year dollars" : "In final-year dollars";
}

const char* GridDollarsLine(GridDollars dollars) {
  return dollars == GridDollars::StartYear ? "Final net worth in start-year dollars"
                                           : "Final net worth in dollars of each path's last year";
}

ResultFigures SweepResultFigures(const MarketHistory& history, const CalculatorSettings& settings,
                                 int horizon, bool replenishBonds, bool repayMargin) {
  std::vector<PathOutcome> outcomes;
  // The figures stay in final-year dollars here; SweepGridFigures is the one that can convert
  // them.
  const std::int32_t survival =
      SweepStartYears(history, PathPlanOf(settings, replenishBonds, repayMargin),
                      history.YearToIndex(settings.m_earliestYear), horizon, outcomes);
  return FiguresOf(survival, outcomes);
}

GridFigures SweepGridFigures(const MarketHistory& history, const CalculatorSettings& settings,
                             bool replenishBonds, bool repayMargin, std::int32_t chartHorizon,
                             YearlyNetWorths* chart, GridDollars dollars) {
  std::array<HorizonOutcomes, kHorizonCount> horizons;
  // The horizons are filled in before the sweep, which takes them all in one call and returns the
  // outcomes in the same entries.
  for (int k = 0; k < kHorizonCount; ++k) horizons[k].horizon = kFirstHorizon + kHorizonStep * k;
  SweepHorizons(history, PathPlanOf(settings, replenishBonds, repayMargin),
                history.YearToIndex(settings.m_earliestYear), horizons, chartHorizon, chart);
  GridFigures grid;
  for (int k = 0; k < kHorizonCount; ++k) {
    if (dollars == GridDollars::StartYear) {
      // Has to precede FiguresOf, which would otherwise pick from unconverted values. The survival
      // percent comes straight from the sweep and does not change with the dollars.
      ToStartYearDollars(history, horizons[k].horizon, horizons[k].outcomes);
    }
    grid[k] = FiguresOf(horizons[k].survivalPercent, horizons[k].outcomes);
  }
  return grid;
}

ResultColumn FormatResultFigures(const ResultFigures& figures, MoneyStyle style) {
  ResultColumn column;
  // An empty column stays blank rather than showing 0%.
  if (figures.startYears == 0) return column;
  column[0] = FormatText("%i%%", figures.survivalPercent);
  // Row 0 is the survival, so row 1 shows finalValues[0], and the rest follow with the same shift
  // of one.
  for (std::size_t row = 1; row < column.size(); ++row) {
    column[row] = MoneyText(figures.finalValues[row - 1], style);
  }
  return column;
}

ResultColumn FormatResultColumn(const MarketHistory& history, const CalculatorSettings& settings,
                                int horizon, bool replenishBonds, bool repayMargin,
                                MoneyStyle style) {
  return FormatResultFigures(
      SweepResultFigures(history, settings, horizon, replenishBonds, repayMargin), style);
}

std::string ResultsTable(const GridFigures& grid) {
  std::string text;
  // The header line starts with a tab, which leaves the corner above the row labels empty.
  for (int k = 0; k < kHorizonCount; ++k) {
    // Appended piece by piece: GCC 12 warns falsely on the chained "+".
    text += '\t';
    text += std::to_string(kFirstHorizon + kHorizonStep * k);
    text += " years";
  }
  text += '\n';
  for (int row = 0; row < kResultRowCount; ++row) {
    text += kResultRowLabels[row];
    for (const ResultFigures& figures : grid) {
      text += '\t';
      // The tab is already written, so an empty column still has its cell and the later ones keep
      // their places.
      if (figures.startYears == 0) continue;
      text += row == 0 ? std::to_string(figures.survivalPercent)
                       : ShortestDecimal(figures.finalValues[static_cast<std::size_t>(row - 1)]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace kestrum
