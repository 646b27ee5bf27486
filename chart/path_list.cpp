#include "chart/path_list.h"

#include <algorithm>
#include <vector>

#include "engine/path_trace.h"
#include "model/format_text.h"

namespace kestrum::chart {

std::string PathListText(const MarketHistory& history, const CalculatorSettings& settings,
                         bool replenishBonds, bool repayMargin, std::int32_t startYear,
                         std::int32_t horizon) {
  const PathPlan plan{settings.m_bondYears, settings.m_useMargin, settings.m_marginPremium,
                      replenishBonds,       repayMargin,          settings.m_sellAtHigh};
  const int start = history.YearToIndex(startYear);
  const std::vector<TracedYear> trace = TracePath(
      history, settings.m_initialFunds, settings.m_annualExpenses, plan, start, start + horizon);
  auto money = [](double v) { return FormatText("$%.0f", v); };

  std::vector<std::vector<std::string>> rows = {
      {"Year", "Signal", "Stocks", "Bonds", "Margin debt", "Next expenses", "Net worth"}};
  for (const TracedYear& y : trace) {
    rows.push_back({std::to_string(y.year), y.sellSignal ? "on" : "off", money(y.after.stocks),
                    money(y.after.bonds), money(y.after.marginDebt), money(y.after.expenses),
                    money(NetWorth(y.after))});
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  const double finalValue = trace.empty() ? settings.m_initialFunds : NetWorth(trace.back().after);
  std::string text = "Start " + std::to_string(startYear) + ", " + std::to_string(horizon) +
                     " years: final " + money(finalValue) + "\r\n";
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The year left, the figures right, as in a table of numbers.
      const std::string pad(widths[c] - row[c].size(), ' ');
      line += c == 0 ? row[c] + pad : pad + row[c];
    }
    text += line + "\r\n";
  }
  return text;
}

}  // namespace kestrum::chart
