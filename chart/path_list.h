// The selected start year's path year by year, as the list under the chart
// shows it: the figures of kestrum-cli path for the same plan, start year
// and horizon, with the net worth after each year, in the grid's "$%.0f"
// money texts; in start-year dollars when the chart is, so that the list
// and the chart's pointer text always show the same figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_paths.h"
#include "engine/market_history.h"
#include "model/calculator_settings.h"

namespace kestrum::chart {

inline constexpr int kPathColumnCount = 7;

struct PathTable {
  // What the list is: "Start 1942 with $1000, 30 years: final $22846221 at
  // the end of 1971", and ", in 1942 dollars" when it is.
  std::string caption;
  // Year, Signal, (Income, Withdrawal,) Stocks, Bonds, Margin debt, Next
  // expenses, Net worth; the money columns name the start year's dollars
  // when they are in them.
  std::vector<std::string> headings;
  // One row per year simulated: its balances at the year's end.
  std::vector<std::vector<std::string>> rows;
  // The same figures as plain numbers, for a spreadsheet: the shortest
  // decimal that reads back as the same double, no "$".
  std::vector<std::vector<std::string>> plainRows;
};

// The table as "Copy path" puts it on the clipboard: the headings, then a
// row a year of plain numbers, tab-separated, each line ending in "\n".
// Empty for a table without rows.
std::string PathTableText(const PathTable& table);

// Whether a column of the table holds figures (right-aligned) or words.
constexpr bool IsFigureColumn(int column) { return column >= 2; }

// The list's headings; those of the money columns name the dollars of the
// start year when the figures are in them. A plan with other income or
// spending (flows) has each year's income and withdrawal after the signal.
std::vector<std::string> PathHeadings(std::optional<std::int32_t> realDollarsOf,
                                      bool flows = false);

PathTable PathListTable(const MarketHistory& history, const CalculatorSettings& settings,
                        bool replenishBonds, bool repayMargin, std::int32_t startYear,
                        std::int32_t horizon, bool realDollars);

// What the chart says of the point of a path under the pointer, in the
// list's words: "Start 1942: $11445091 at the end of 1962, final $22846221
// at the end of 1971", with " (1942 dollars)" in start-year dollars.
std::string PointText(const ChartPaths& paths, std::int32_t path, std::int32_t years);

}  // namespace kestrum::chart
