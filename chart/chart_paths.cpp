/*
 * Builds the yearly values the chart draws and the sentences that describe them. Both Compute
 * functions hand a sweep's nominal values to ChartPathsFromNetWorths, which keeps them, fills a
 * second table with the values to show and counts the survivors; a horizon the history cannot
 * cover yields an empty set without reaching it. The text functions read only the finished
 * ChartPaths and deal with the empty set before asking for a percentage.
 */
#include "chart/chart_paths.h"

#include <cmath>
#include <utility>

#include "model/path_plan.h"

namespace kestrum::chart {

namespace {

// A horizon longer than the history has no start year, as in the grid.
ChartPaths NoPaths(const CalculatorSettings& settings, std::int32_t horizon, bool realDollars) {
  // The first start year is filled in even without paths, because the title and the empty chart's
  // message both quote it.
  ChartPaths paths;
  paths.horizon = horizon;
  paths.realDollars = realDollars;
  paths.nominal.firstStartYear = settings.m_earliestYear;
  paths.nominal.horizon = horizon;
  return paths;
}

}  // namespace

ChartPaths ChartPathsFromNetWorths(const MarketHistory& history, YearlyNetWorths nominal,
                                   bool realDollars) {
  ChartPaths paths;
  paths.horizon = nominal.horizon;
  paths.realDollars = realDollars;
  // Moved before anything is read: from here on the counts and values come from paths.nominal, and
  // the parameter must not be used again.
  paths.nominal = std::move(nominal);
  const int horizon = paths.horizon;
  const int n = paths.nominal.pathCount;
  // Year 0 is stored too, so 98 paths over 30 years take 98 * 31 = 3038 values. ChartLayout::Line
  // steps through the table with this same stride, so the two must change together.
  paths.shown.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(horizon + 1));
  for (int i = 0; i < n; ++i) {
    // Each path has its own base year, so the conversion is given that year's index in the history
    // and the years elapsed since.
    const int start = history.YearToIndex(paths.StartYear(i));
    for (int k = 0; k <= horizon; ++k) {
      const double value = paths.nominal.At(i, k);
      paths.shown[static_cast<std::size_t>(i) * static_cast<std::size_t>(horizon + 1) +
                  static_cast<std::size_t>(k)] =
          realDollars ? InStartYearDollars(history, value, start, k) : value;
    }
    if (!paths.Failed(i)) ++paths.survivors;
  }
  return paths;
}

ChartPaths ComputeChartPaths(const MarketHistory& history, const CalculatorSettings& settings,
                             bool replenishBonds, bool repayMargin, std::int32_t horizon,
                             bool realDollars) {
  if (horizon > history.LastReadableIndex()) return NoPaths(settings, horizon, realDollars);
  YearlyNetWorths nominal;
  SweepYearlyNetWorths(history, PathPlanOf(settings, replenishBonds, repayMargin),
                       history.YearToIndex(settings.m_earliestYear), horizon, nominal);
  return ChartPathsFromNetWorths(history, std::move(nominal), realDollars);
}

GridAndChart ComputeGridAndChart(const MarketHistory& history, const CalculatorSettings& settings,
                                 bool replenishBonds, bool repayMargin, std::int32_t chartHorizon,
                                 bool realDollars) {
  GridAndChart shown;
  if (chartHorizon > history.LastReadableIndex()) {
    // The grid is still wanted when only the chart's horizon is too long, so the sweep runs with
    // no chart horizon and nowhere to put yearly values.
    shown.grid = SweepGridFigures(history, settings, replenishBonds, repayMargin, 0, nullptr,
                                  realDollars ? GridDollars::StartYear : GridDollars::FinalYear);
    shown.chart = NoPaths(settings, chartHorizon, realDollars);
    return shown;
  }
  YearlyNetWorths nominal;
  // One call serves both: the grid is returned and the chart's yearly values arrive through
  // nominal, so grid and chart rest on the same settings and history.
  shown.grid =
      SweepGridFigures(history, settings, replenishBonds, repayMargin, chartHorizon, &nominal,
                       realDollars ? GridDollars::StartYear : GridDollars::FinalYear);
  shown.chart = ChartPathsFromNetWorths(history, std::move(nominal), realDollars);
  return shown;
}

// Gives, for example, "30 years: 49 of 98 start years lasted (50%)", with the note on dollars
// added when the values are converted. ChartLayout shows it as its title and ChartDescription
// opens with it.
std::string ChartTitle(const ChartPaths& paths) {
  const std::string horizon =
      std::to_string(paths.horizon) + (paths.horizon == 1 ? " year: " : " years: ");
  if (paths.PathCount() == 0) {
    return horizon + "no start year from " + std::to_string(paths.nominal.firstStartYear);
  }
  return horizon + std::to_string(paths.survivors) + " of " + std::to_string(paths.PathCount()) +
         (paths.PathCount() == 1 ? " start year lasted (" : " start years lasted (") +
         std::to_string(paths.SurvivalPercent()) + "%)" +
         (paths.realDollars ? ", in start-year dollars" : "");
}

// Leads with the percentage and leaves out the survivor count and the dollars: "30 years: 50% of
// 98 start years lasted".
std::string SurvivalSentence(const ChartPaths& paths) {
  const std::string horizon =
      std::to_string(paths.horizon) + (paths.horizon == 1 ? " year: " : " years: ");
  if (paths.PathCount() == 0) {
    return horizon + "no start year from " + std::to_string(paths.nominal.firstStartYear);
  }
  return horizon + std::to_string(paths.SurvivalPercent()) + "% of " +
         std::to_string(paths.PathCount()) +
         (paths.PathCount() == 1 ? " start year lasted" : " start years lasted");
}

std::string ChartDescription(const ChartPaths& paths) {
  std::string description = ChartTitle(paths) + ".";
  if (paths.PathCount() == 0) return description;
  std::vector<std::string> failed;  // single years and ranges
  for (std::int32_t i = 0; i < paths.PathCount();) {
    if (!paths.Failed(i)) {
      ++i;
      continue;
    }
    std::int32_t last = i;
    while (last + 1 < paths.PathCount() && paths.Failed(last + 1)) ++last;
    // Three or more failures in a row become a range, while one or two are listed singly: 1929,
    // 1930, 1931 and 1937 give "1929 to 1931" and "1937".
    if (last - i >= 2) {
      failed.push_back(std::to_string(paths.StartYear(i)) + " to " +
                       std::to_string(paths.StartYear(last)));
    } else {
      for (std::int32_t k = i; k <= last; ++k) failed.push_back(std::to_string(paths.StartYear(k)));
    }
    // Resumes after the whole run, so none of its years is listed twice.
    i = last + 1;
  }
  if (failed.empty()) {
    description += " None ran out of money.";
  } else {
    description += " Ran out of money: ";
    for (std::size_t k = 0; k < failed.size(); ++k) {
      // Only the last entry is joined with "and": three entries read "1929, 1937 and 1966", two
      // have no comma.
      if (k > 0) description += k + 1 == failed.size() ? " and " : ", ";
      description += failed[k];
    }
    description += ".";
  }
  if (paths.realDollars) description += " Each line in dollars of its start year.";
  return description;
}

}  // namespace kestrum::chart
