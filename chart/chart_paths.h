// What the chart of every start year shows, before any geometry: each
// start year's net worth at the start and the end of every year of one
// horizon, in the grid's dollars or in the dollars of its start year, and
// which start years ran out of money.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/market_history.h"
#include "engine/start_year_sweep.h"
#include "engine/yearly_net_worth.h"
#include "model/calculator_settings.h"
#include "model/result_column.h"

namespace kestrum::chart {

struct ChartPaths {
  std::int32_t horizon = 0;
  bool realDollars = false;
  // The sweep's nominal figures, as the grid's column reads them.
  YearlyNetWorths nominal;
  // Path-major, what the chart draws: path i after k years is at
  // i * (horizon + 1) + k.
  std::vector<double> shown;
  std::int32_t survivors = 0;

  std::int32_t PathCount() const { return nominal.pathCount; }
  std::int32_t StartYear(std::int32_t path) const { return nominal.StartYear(path); }
  double Shown(std::int32_t path, std::int32_t years) const {
    return shown[static_cast<std::size_t>(path) * static_cast<std::size_t>(horizon + 1) +
                 static_cast<std::size_t>(years)];
  }
  // The nominal net worth at the end of the horizon: the sweep's outcome.
  double FinalValue(std::int32_t path) const { return nominal.At(path, horizon); }
  // Ran out of money: the grid's survival counts it as not lasting.
  bool Failed(std::int32_t path) const { return !Survives(FinalValue(path)); }
  // The grid's survival percentage.
  std::int32_t SurvivalPercent() const { return kestrum::SurvivalPercent(survivors, PathCount()); }
};

// The grid's conversion to start-year dollars (model/result_column.h), the
// one the chart and the path list use too.
using kestrum::InStartYearDollars;

// Every admissible start year of the horizon, from the settings' earliest
// year and the two rebalancing boxes, as the grid's sweep sees them. In
// start-year dollars each point is value * CPI(start) / CPI(that year).
ChartPaths ComputeChartPaths(const MarketHistory& history, const CalculatorSettings& settings,
                             bool replenishBonds, bool repayMargin, std::int32_t horizon,
                             bool realDollars);

// The chart of the start years' nominal yearly net worths, as a sweep over
// the history gave them for the horizon.
ChartPaths ChartPathsFromNetWorths(const MarketHistory& history, YearlyNetWorths nominal,
                                   bool realDollars);

// What one recalculation shows: the grid's five columns and the chart of
// one horizon, from one run of each start year; each as SweepGridFigures
// and ComputeChartPaths give them.
struct GridAndChart {
  GridFigures grid;
  ChartPaths chart;
};
GridAndChart ComputeGridAndChart(const MarketHistory& history, const CalculatorSettings& settings,
                                 bool replenishBonds, bool repayMargin, std::int32_t chartHorizon,
                                 bool realDollars);

// "30 years: 82 of 97 start years lasted (84%)", with ", in start-year
// dollars" when the points are; or why there is no line.
std::string ChartTitle(const ChartPaths& paths);

// The chart in words, for screen readers: the title, then the start years
// that ran out of money, three or more in a row as a range ("Ran out of
// money: 1906, 1907 and 1965 to 1969."), and the dollars when they are not
// the grid's.
std::string ChartDescription(const ChartPaths& paths);
// The charted horizon's survival in one short sentence, for a status line
// that a screen reader reads out after a change: "30 years: 96% of 125
// start years lasted".
std::string SurvivalSentence(const ChartPaths& paths);

}  // namespace kestrum::chart
