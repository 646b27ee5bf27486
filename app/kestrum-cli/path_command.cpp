#include "path_command.h"

#include <vector>

#include "engine/path_simulation.h"
#include "engine/path_trace.h"
#include "model/format_text.h"

namespace kestrum::cli {
namespace {

// The last year that a path can start and still be read through its end.
int LastStartYear(const MarketHistory& history, int horizon) {
  return history.IndexToYear(history.LastReadableIndex()) - horizon;
}

struct Trace {
  std::vector<TracedYear> years;
  double finalValue;
};

Trace TracePlanPath(const Plan& plan, int startYear, int horizon) {
  const CalculatorSettings& s = plan.settings;
  const PathPlan pathPlan{s.m_bondYears,       s.m_useMargin,    s.m_marginPremium,
                          plan.replenishBonds, plan.repayMargin, s.m_sellAtHigh};
  const int startIndex = plan.history->YearToIndex(startYear);
  Trace trace{TracePath(*plan.history, s.m_initialFunds, s.m_annualExpenses, pathPlan, startIndex,
                        startIndex + horizon),
              0};
  trace.finalValue = trace.years.empty()
                         ? NetWorth(StartPath(s.m_initialFunds, s.m_bondYears, s.m_annualExpenses))
                         : NetWorth(trace.years.back().after);
  return trace;
}

std::string Money(double value) { return FormatText("$%.0f", value); }

std::string PathText(const Plan& plan, int startYear, int horizon, const Trace& trace) {
  std::vector<std::vector<std::string>> rows = {
      {"Year", "Signal", "Stocks", "Bonds", "Margin debt", "Next expenses", "Net worth"}};
  for (const TracedYear& y : trace.years) {
    rows.push_back({std::to_string(y.year), y.sellSignal ? "on" : "off", Money(y.after.stocks),
                    Money(y.after.bonds), Money(y.after.marginDebt), Money(y.after.expenses),
                    Money(NetWorth(y.after))});
  }
  return PlanSummary(plan) + "Path from " + std::to_string(startYear) + " over " +
         std::to_string(horizon) + (horizon == 1 ? " year" : " years") + "\n\n" + TextTable(rows) +
         "\nFinal value: " + Money(trace.finalValue) + " (" + ShortestDecimal(trace.finalValue) +
         ")\n";
}

// One rectangle for a spreadsheet: a row per year, its columns in the
// window's list's order, the last row's net worth being the final value.
std::string PathCsv(const Trace& trace) {
  std::string csv =
      CsvLine({"year", "sellSignal", "stocks", "bonds", "marginDebt", "nextExpenses", "netWorth"});
  for (const TracedYear& y : trace.years) {
    csv += CsvLine({std::to_string(y.year), y.sellSignal ? "on" : "off",
                    ShortestDecimal(y.after.stocks), ShortestDecimal(y.after.bonds),
                    ShortestDecimal(y.after.marginDebt), ShortestDecimal(y.after.expenses),
                    ShortestDecimal(NetWorth(y.after))});
  }
  return csv;
}

std::string PathJson(const Plan& plan, int startYear, int horizon, const Trace& trace) {
  std::vector<std::string> years;
  for (const TracedYear& y : trace.years) {
    years.push_back(JsonObject()
                        .Integer("year", y.year)
                        .Bool("sellSignal", y.sellSignal)
                        .Number("stocks", y.after.stocks)
                        .Number("bonds", y.after.bonds)
                        .Number("marginDebt", y.after.marginDebt)
                        .Number("nextExpenses", y.after.expenses)
                        .str());
  }
  return JsonObject()
             .Add("plan", PlanJson(plan))
             .Add("history", HistoryJson(plan))
             .Integer("startYear", startYear)
             .Integer("horizon", horizon)
             .Add("years", JsonArray(years))
             .Number("finalValue", trace.finalValue)
             .str() +
         "\n";
}

}  // namespace

PathCommand::PathCommand(CLI::App& app)
    : m_subcommand(app.add_subcommand("path", "One start year's path, year by year")) {
  m_subcommand->add_option("--start", m_start, "Calendar year the path starts in (required)")
      ->option_text("YEAR")
      ->required();
  m_subcommand
      ->add_option("--horizon", m_horizon,
                   "Years to simulate (default 30): 1 to the history's years less 2, " +
                       std::to_string(History1871To2026().LastReadableIndex()) +
                       " for 1871 to 2026")
      ->option_text("YEARS");
  m_subcommand->footer("The plan options and --format of kestrum-cli --help apply here too.");
}

Checked<std::string> PathCommand::Run(const Plan& plan, OutputFormat format) const {
  const Checked<std::int32_t> horizon = ReadStrictInteger("--horizon", m_horizon);
  if (auto* refusal = std::get_if<Refusal>(&horizon)) return *refusal;
  const int years = std::get<std::int32_t>(horizon);
  const MarketHistory& history = *plan.history;
  if (years < 1 || years > history.LastReadableIndex()) {
    return RefuseValue("--horizon", m_horizon,
                       "must be from 1 to " + std::to_string(history.LastReadableIndex()));
  }
  const Checked<std::int32_t> start = ReadStrictInteger("--start", m_start);
  if (auto* refusal = std::get_if<Refusal>(&start)) return *refusal;
  const int startYear = std::get<std::int32_t>(start);
  if (startYear < history.FirstYear() || startYear > LastStartYear(history, years)) {
    return RefuseValue("--start", m_start,
                       "must be from " + std::to_string(history.FirstYear()) + " to " +
                           std::to_string(LastStartYear(history, years)) + " for a horizon of " +
                           std::to_string(years) + (years == 1 ? " year" : " years"));
  }

  const Trace trace = TracePlanPath(plan, startYear, years);
  switch (format) {
    case OutputFormat::Text:
      return PathText(plan, startYear, years, trace);
    case OutputFormat::Csv:
      return PathCsv(trace);
    case OutputFormat::Json:
      return PathJson(plan, startYear, years, trace);
  }
  return std::string();
}

}  // namespace kestrum::cli
