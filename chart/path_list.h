// The selected start year's path year by year, as the text listed under
// the chart: the figures of kestrum-cli path for the same plan, start year
// and horizon, in the grid's "$%.0f" money texts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/market_history.h"
#include "model/calculator_settings.h"

namespace kestrum::chart {

// A first line naming the path and its final value, then one line of
// headings and one line per year: year, sell signal, stocks, bonds,
// margin debt, next year's expenses, net worth. Columns are padded to line
// up in a fixed-width font; lines end with CR LF, as a multi-line edit
// control expects.
std::string PathListText(const MarketHistory& history, const CalculatorSettings& settings,
                         bool replenishBonds, bool repayMargin, std::int32_t startYear,
                         std::int32_t horizon);

}  // namespace kestrum::chart
