/*
 * Turns one start year's path into words and figures: a table with a row per traced year, its
 * caption, a tab-separated copy of it, and the sentence for a single point of the chart. The table
 * traces the path anew through the engine, while the point's sentence reads figures the chart has
 * already computed. Both format money through the same helper and name moments through the same
 * rule, so their wording matches.
 */
#include "chart/path_list.h"

#include "engine/path_trace.h"
#include "model/format_text.h"
#include "model/path_plan.h"

namespace kestrum::chart {
namespace {

std::string Money(double value) { return MoneyText(value); }

std::string Dollars(std::int32_t startYear) { return std::to_string(startYear) + " dollars"; }

// After k years a path stands at the end of its (k - 1)th year; after none,
// at its start.
std::string WhenAfter(std::int32_t startYear, std::int32_t years) {
  // Year k ends in calendar year start + k - 1, since the start year itself is the first one lived
  // through: 1942 after 30 years gives 1971.
  return years == 0 ? "at the start" : "at the end of " + std::to_string(startYear + years - 1);
}

}  // namespace

std::vector<std::string> PathHeadings(std::optional<std::int32_t> realDollarsOf, bool flows) {
  const std::string unit = realDollarsOf ? " (" + std::to_string(*realDollarsOf) + " $)" : "";
  std::vector<std::string> headings = {"Year",
                                       "Signal",
                                       "Stocks" + unit,
                                       "Bonds" + unit,
                                       "Margin debt" + unit,
                                       "Next expenses" + unit,
                                       "Net worth" + unit};
  // Index 2 is just before Stocks, so the pair lands after Signal. PathListTable inserts its cells
  // at the same index under the same condition; change both together or figures slide under the
  // wrong headings.
  if (flows) headings.insert(headings.begin() + 2, {"Income" + unit, "Withdrawal" + unit});
  return headings;
}

PathTable PathListTable(const MarketHistory& history, const CalculatorSettings& settings,
                        bool replenishBonds, bool repayMargin, std::int32_t startYear,
                        std::int32_t horizon, bool realDollars) {
  const int start = history.YearToIndex(startYear);
  const std::vector<TracedYear> trace =
      TracePath(history, PathPlanOf(settings, replenishBonds, repayMargin), start, start + horizon);
  // The chart's own conversion, point for point: row i is after i + 1 years.
  auto value = [&](double dollars, std::int32_t years) {
    // The conversion takes the start's index in the history, not its calendar year.
    return realDollars ? InStartYearDollars(history, dollars, start, years) : dollars;
  };
  auto shown = [&](double dollars, std::int32_t years) { return Money(value(dollars, years)); };
  auto plain = [&](double dollars, std::int32_t years) {
    return ShortestDecimal(value(dollars, years));
  };

  const bool flows = !settings.m_flows.empty();
  PathTable table;
  table.headings =
      PathHeadings(realDollars ? std::optional<std::int32_t>(startYear) : std::nullopt, flows);
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const TracedYear& y = trace[i];
    const auto years = static_cast<std::int32_t>(i + 1);
    // The year's income and withdrawal are in its own dollars, those of
    // the path after i years.
    const auto during = static_cast<std::int32_t>(i);
    // Takes the formatter as a parameter, so the money texts and the plain numbers come from one
    // column order. For row 0 the balances are converted as after 1 year, but income and
    // withdrawal as after 0.
    auto row = [&](auto money) {
      std::vector<std::string> cells = {
          std::to_string(y.year),           y.sellSignal ? "on" : "off",
          money(y.after.stocks, years),     money(y.after.bonds, years),
          money(y.after.marginDebt, years), money(y.after.expenses, years),
          money(NetWorth(y.after), years)};
      if (flows) {
        cells.insert(cells.begin() + 2, {money(y.income, during), money(y.withdrawal, during)});
      }
      return cells;
    };
    table.rows.push_back(row(shown));
    table.plainRows.push_back(row(plain));
  }
  // With no traced year the path still stands at its initial funds.
  const double finalValue = trace.empty() ? settings.m_initialFunds : NetWorth(trace.back().after);
  // The initial funds are never converted: at the start they already are in start-year dollars.
  table.caption = "Start " + std::to_string(startYear) + " with " + Money(settings.m_initialFunds) +
                  ", " + std::to_string(horizon) + (horizon == 1 ? " year" : " years") +
                  ": final " + shown(finalValue, horizon) + " " + WhenAfter(startYear, horizon) +
                  (realDollars ? ", in " + Dollars(startYear) : "");
  return table;
}

std::string PathTableText(const PathTable& table) {
  if (table.plainRows.empty()) return {};
  std::string text;
  const auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // The tab goes before each cell but the first, so no line ends in an empty column.
      if (c > 0) text += '\t';
      text += cells[c];
    }
    text += '\n';
  };
  line(table.headings);
  for (const auto& row : table.plainRows) line(row);
  return text;
}

// The chart's figures are already in the dollars it shows, so nothing is converted here; path is
// an index into the paths, and years runs from 0 to the horizon.
std::string PointText(const ChartPaths& paths, std::int32_t path, std::int32_t years) {
  const std::int32_t start = paths.StartYear(path);
  return "Start " + std::to_string(start) + ": " + Money(paths.Shown(path, years)) + " " +
         WhenAfter(start, years) + ", final " + Money(paths.Shown(path, paths.horizon)) + " " +
         WhenAfter(start, paths.horizon) + (paths.realDollars ? " (" + Dollars(start) + ")" : "");
}

}  // namespace kestrum::chart
