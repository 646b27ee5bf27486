/*
 * Simulates the plan from one start year and writes the balances year by year. Run checks the
 * horizon, then the start year against it, and has TracePlanPath produce amounts in each year's
 * own dollars. With --real a copy of that trace is converted to start-year dollars before one of
 * the three writers renders it. The writers convert nothing: dollarsOf tells them just which unit
 * to name, so it has to match the trace they are given.
 */
#include "path_command.h"

#include <vector>

#include "engine/path_simulation.h"
#include "engine/path_trace.h"
#include "model/format_text.h"
#include "model/path_plan.h"
#include "model/result_column.h"

namespace kestrum::cli {
namespace {

// The last year that a path can start and still be read through its end.
int LastStartYear(const MarketHistory& history, int horizon) {
  // A path uses the years from its start index to start + horizon, and that end may be the last
  // readable index but not pass it. If that index is the year 2025, a 30-year path can start in
  // 1995 at the latest.
  return history.IndexToYear(history.LastReadableIndex()) - horizon;
}

// years and netWorths run in parallel, one entry per traced year, and must keep the same length,
// as the writers index both with one counter.
struct Trace {
  std::vector<TracedYear> years;
  std::vector<double> netWorths;  // at each year's end, converted whole
  double finalValue;
};

// Expects a start year and horizon that Run has already checked, since they become history indexes
// here without another test.
Trace TracePlanPath(const Plan& plan, int startYear, int horizon) {
  const CalculatorSettings& s = plan.settings;
  const PathPlan pathPlan = PathPlanOf(s, plan.replenishBonds, plan.repayMargin);
  const int startIndex = plan.history->YearToIndex(startYear);
  Trace trace{TracePath(*plan.history, pathPlan, startIndex, startIndex + horizon), {}, 0};
  for (const TracedYear& y : trace.years) trace.netWorths.push_back(NetWorth(y.after));
  // With no traced years there is no last state to read, and back() on an empty vector is
  // undefined, so the path's opening net worth is the final value.
  trace.finalValue =
      trace.years.empty() ? NetWorth(StartPath(pathPlan)) : NetWorth(trace.years.back().after);
  return trace;
}

// The trace in dollars of its start year, each year's balances as the
// window's path list converts them (after i + 1 years), the final value
// over the whole horizon.
Trace InStartYearDollars(const Plan& plan, int startYear, int horizon, Trace trace) {
  // The trace came in by value, so the changes below leave the caller's nominal trace as it was.
  const MarketHistory& history = *plan.history;
  const int start = history.YearToIndex(startYear);
  for (std::size_t i = 0; i < trace.years.size(); ++i) {
    PathState& after = trace.years[i].after;
    // Balances stand at the year's end: the first year's (i = 0) have one year of price growth
    // behind them, while its income and withdrawal have none.
    const auto years = static_cast<std::int32_t>(i + 1);
    // The pointers let each amount be overwritten in place. The kestrum:: prefix is needed because
    // the function being defined here has the same name and would hide the model's.
    for (double* value :
         {&after.stocks, &after.bonds, &after.marginDebt, &after.expenses, &trace.netWorths[i]}) {
      *value = kestrum::InStartYearDollars(history, *value, start, years);
    }
    // The year's income and withdrawal are in its own dollars, after i years.
    for (double* value : {&trace.years[i].income, &trace.years[i].withdrawal}) {
      *value = kestrum::InStartYearDollars(history, *value, start, years - 1);
    }
  }
  // In a trace as long as the horizon, the last net worth was converted over the same number of
  // years (i = 29 gives 30), so it still equals the final value.
  trace.finalValue = kestrum::InStartYearDollars(history, trace.finalValue, start, horizon);
  return trace;
}

// Whole dollars, for the text table; CSV and JSON keep the full precision.
std::string Money(double value) { return FormatText("$%.0f", value); }

// A money column's heading, and in start-year dollars (dollarsOf the start
// year, 0 for the final year's) its unit, as the window's list has it:
// "Stocks (1942 $)".
std::string Heading(const char* name, int dollarsOf) {
  // 0 can mean "no unit" because a real start year is never 0 here: Run refuses years before the
  // history's first.
  return dollarsOf != 0 ? std::string(name) + " (" + std::to_string(dollarsOf) + " $)" : name;
}

// A plan with flows shows each year's income and what it left to withdraw.
bool HasFlows(const Plan& plan) { return !plan.settings.m_flows.empty(); }

// The row's cells, with the flows' two after the signal when shown.
std::vector<std::string> PathRow(std::vector<std::string> cells, bool flows, std::string income,
                                 std::string withdrawal) {
  // The two go in after Year and Signal and before Stocks, so cells must hold at least two
  // entries. Headings and rows both pass through here with the same flag, which keeps the columns
  // lined up.
  if (flows) cells.insert(cells.begin() + 2, {std::move(income), std::move(withdrawal)});
  return cells;
}

std::string PathText(const Plan& plan, int startYear, int horizon, const Trace& trace,
                     int dollarsOf) {
  const bool flows = HasFlows(plan);
  std::vector<std::vector<std::string>> rows = {
      PathRow({"Year", "Signal", Heading("Stocks", dollarsOf), Heading("Bonds", dollarsOf),
               Heading("Margin debt", dollarsOf), Heading("Next expenses", dollarsOf),
               Heading("Net worth", dollarsOf)},
              flows, Heading("Income", dollarsOf), Heading("Withdrawal", dollarsOf))};
  for (std::size_t i = 0; i < trace.years.size(); ++i) {
    // y.after is the state once the year is over, so its expenses are those of the year to come,
    // hence the heading "Next expenses".
    const TracedYear& y = trace.years[i];
    rows.push_back(PathRow({std::to_string(y.year), y.sellSignal ? "on" : "off",
                            Money(y.after.stocks), Money(y.after.bonds), Money(y.after.marginDebt),
                            Money(y.after.expenses), Money(trace.netWorths[i])},
                           flows, Money(y.income), Money(y.withdrawal)));
  }
  // The final value appears twice, rounded to whole dollars and then in full in brackets.
  return PlanSummary(plan) + "Path from " + std::to_string(startYear) + " over " +
         std::to_string(horizon) + (horizon == 1 ? " year" : " years") + "\n\n" + TextTable(rows) +
         "\nFinal value: " + Money(trace.finalValue) + " (" + ShortestDecimal(trace.finalValue) +
         ")\n";
}

// One rectangle for a spreadsheet: a row per year, its columns in the
// window's list's order, the last row's net worth being the final value.
std::string PathCsv(const Plan& plan, const Trace& trace, int dollarsOf) {
  const bool flows = HasFlows(plan);
  std::string csv =
      CsvLine(PathRow({"year", "sellSignal", Heading("stocks", dollarsOf),
                       Heading("bonds", dollarsOf), Heading("marginDebt", dollarsOf),
                       Heading("nextExpenses", dollarsOf), Heading("netWorth", dollarsOf)},
                      flows, Heading("income", dollarsOf), Heading("withdrawal", dollarsOf)));
  for (std::size_t i = 0; i < trace.years.size(); ++i) {
    const TracedYear& y = trace.years[i];
    csv += CsvLine(PathRow(
        {std::to_string(y.year), y.sellSignal ? "on" : "off", ShortestDecimal(y.after.stocks),
         ShortestDecimal(y.after.bonds), ShortestDecimal(y.after.marginDebt),
         ShortestDecimal(y.after.expenses), ShortestDecimal(trace.netWorths[i])},
        flows, ShortestDecimal(y.income), ShortestDecimal(y.withdrawal)));
  }
  return csv;
}

std::string PathJson(const Plan& plan, int startYear, int horizon, const Trace& trace,
                     int dollarsOf) {
  std::vector<std::string> years;
  for (const TracedYear& y : trace.years) {
    // Unlike the table and the CSV, each year has income and withdrawal even when the plan has no
    // flows, and it has no net worth. The keys stay the same with --real; the "dollars" member
    // below tells the unit.
    years.push_back(JsonObject()
                        .Integer("year", y.year)
                        .Bool("sellSignal", y.sellSignal)
                        .Number("income", y.income)
                        .Number("withdrawal", y.withdrawal)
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
             .Add("dollars", JsonString(dollarsOf != 0 ? "start-year" : "final-year"))
             .Add("years", JsonArray(years))
             .Number("finalValue", trace.finalValue)
             .str() +
         "\n";
}

}  // namespace

// The parser owns the subcommand and writes the options straight into this object's members, so
// the object must stay in place until parsing is done, and the parser must outlive it.
PathCommand::PathCommand(CLI::App& app)
    : m_subcommand(app.add_subcommand("path", "One start year's path, year by year")) {
  // Being required binds only when path is the command named; other commands run without --start.
  m_subcommand->add_option("--start", m_start, "Calendar year the path starts in (required)")
      ->option_text("YEAR")
      ->required();
  // Start and horizon are kept as text and checked in Run, because their limits depend on the
  // plan's history, which is not settled until the whole command line is read.
  m_subcommand
      ->add_option("--horizon", m_horizon,
                   "Years to simulate (default 30): 1 to the history's years less 2, " +
                       std::to_string(History1871To2026().LastReadableIndex()) +
                       " for 1871 to 2026")
      ->option_text("YEARS");
  m_subcommand->add_flag("--real", m_real,
                         "In start-year dollars: each year's figures divided by the price "
                         "level's growth since the start year, as the window's list shows them");
  m_subcommand->footer("The plan options and --format of kestrum-cli --help apply here too.");
}

Checked<std::string> PathCommand::Run(const Plan& plan, OutputFormat format) const {
  // The horizon has to be settled first, as the latest start year allowed is worked out from it.
  const Checked<std::int32_t> horizon = ReadStrictInteger("--horizon", m_horizon);
  if (auto* refusal = std::get_if<Refusal>(&horizon)) return *refusal;
  const int years = std::get<std::int32_t>(horizon);
  const MarketHistory& history = *plan.history;
  // The longest horizon leaves a single start year, the history's first.
  if (years < 1 || years > history.LastReadableIndex()) {
    return RefuseValue("--horizon", m_horizon,
                       "must be from 1 to " + std::to_string(history.LastReadableIndex()));
  }
  const Checked<std::int32_t> start = ReadStrictInteger("--start", m_start);
  if (auto* refusal = std::get_if<Refusal>(&start)) return *refusal;
  const int startYear = std::get<std::int32_t>(start);
  // Past this test, start index plus horizon stays within the readable history, which
  // TracePlanPath relies on.
  if (startYear < history.FirstYear() || startYear > LastStartYear(history, years)) {
    return RefuseValue("--start", m_start,
                       "must be from " + std::to_string(history.FirstYear()) + " to " +
                           std::to_string(LastStartYear(history, years)) + " for a horizon of " +
                           std::to_string(years) + (years == 1 ? " year" : " years"));
  }

  const Trace nominal = TracePlanPath(plan, startYear, years);
  const Trace trace = m_real ? InStartYearDollars(plan, startYear, years, nominal) : nominal;
  const int dollarsOf = m_real ? startYear : 0;
  switch (format) {
    case OutputFormat::Text:
      return PathText(plan, startYear, years, trace, dollarsOf);
    case OutputFormat::Csv:
      return PathCsv(plan, trace, dollarsOf);
    case OutputFormat::Json:
      return PathJson(plan, startYear, years, trace, dollarsOf);
  }
  // Each format returns above; this covers a value outside the enum and gives every path a return.
  return std::string();
}

}  // namespace kestrum::cli
