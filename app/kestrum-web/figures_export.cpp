// What the page computes for a plan, as numbers: the grid's figures, every
// chart's final values and one path year by year, for the tests that hold
// the page to kestrum-cli to the last bit. Each number is written as the
// shortest decimal that reads back as the same double, as kestrum-cli's
// JSON writes it, so the comparison is of the doubles themselves.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/chart_paths.h"
#include "dialog/calculator_dlg.h"
#include "dialog/chart_pane.h"
#include "engine/market_history.h"
#include "engine/path_trace.h"
#include "model/path_plan.h"
#include "model/plan_request.h"
#include "model/result_column.h"
#include "web_exports.h"

namespace kestrum::web {
namespace {

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GridJson(const Plan& plan) {
  static constexpr const char* kKeys[kResultRowCount - 1] = {
      "maximum", "p95", "p90", "p75", "median", "p25", "p10", "p5", "minimum"};
  std::string json = "[";
  for (int k = 0; k < kHorizonCount; ++k) {
    const int years = kFirstHorizon + kHorizonStep * k;
    const ResultFigures f = SweepResultFigures(*plan.history, plan.settings, years,
                                               plan.replenishBonds, plan.repayMargin);
    if (k > 0) json += ", ";
    json += "{\"years\": " + std::to_string(years) +
            ", \"startYears\": " + std::to_string(f.startYears) + ", \"survivalPercent\": " +
            (f.startYears == 0 ? std::string("null") : std::to_string(f.survivalPercent));
    for (int i = 0; i < kResultRowCount - 1; ++i) {
      json += ", \"";
      json += kKeys[i];
      json += "\": ";
      json += f.startYears == 0 ? std::string("null") : Number(f.finalValues[i]);
    }
    json += "}";
  }
  return json + "]";
}

// Each horizon's chart: its start years' final values, in start-year order.
std::string ChartsJson(const Plan& plan) {
  std::string json = "{";
  for (int k = 0; k < kHorizonCount; ++k) {
    const int years = kFirstHorizon + kHorizonStep * k;
    const chart::ChartPaths paths = chart::ComputeChartPaths(
        *plan.history, plan.settings, plan.replenishBonds, plan.repayMargin, years, false);
    if (k > 0) json += ", ";
    json += "\"" + std::to_string(years) + "\": [";
    for (std::int32_t i = 0; i < paths.PathCount(); ++i) {
      if (i > 0) json += ", ";
      json += "[" + std::to_string(paths.StartYear(i)) + ", " + Number(paths.FinalValue(i)) + "]";
    }
    json += "]";
  }
  return json + "}";
}

std::string PathJson(const Plan& plan, int startYear, int horizon) {
  const CalculatorSettings& s = plan.settings;
  const PathPlan pathPlan = PathPlanOf(s, plan.replenishBonds, plan.repayMargin);
  const int start = plan.history->YearToIndex(startYear);
  std::string json = "[";
  for (const TracedYear& y : TracePath(*plan.history, pathPlan, start, start + horizon)) {
    if (json.size() > 1) json += ", ";
    json += "{\"year\": " + std::to_string(y.year) +
            ", \"sellSignal\": " + (y.sellSignal ? "true" : "false") +
            ", \"income\": " + Number(y.income) + ", \"withdrawal\": " + Number(y.withdrawal) +
            ", \"stocks\": " + Number(y.after.stocks) + ", \"bonds\": " + Number(y.after.bonds) +
            ", \"marginDebt\": " + Number(y.after.marginDebt) +
            ", \"nextExpenses\": " + Number(y.after.expenses) + "}";
  }
  return json + "]";
}

std::string g_figures;

}  // namespace

CCalculatorDlg* OpenCalculator();

// The plan an address's query asks for, with what it left out, its figures
// and the path from pathStart over pathHorizon years (none when that path
// does not fit the history).
extern "C" KESTRUM_WEB_EXPORT("kestrum_figures") const
    char* KestrumFigures(const char* query, int length, int pathStart, int pathHorizon) {
  const AddressPlan address =
      PlanFromQuery(std::string_view(query, static_cast<std::size_t>(length)));
  std::string ignored = "[";
  for (const Refusal& r : address.ignored) {
    if (ignored.size() > 1) ignored += ", ";
    ignored += "\"" + r.option + "\"";
  }
  ignored += "]";
  const MarketHistory& history = *address.plan.history;
  const bool pathFits = pathHorizon >= 0 && pathStart >= history.FirstYear() &&
                        history.YearToIndex(pathStart) + pathHorizon <= history.LastReadableIndex();
  g_figures = "{\"query\": \"" + QueryOf(address.plan) + "\", \"ignored\": " + ignored +
              ", \"grid\": " + GridJson(address.plan) +
              ", \"charts\": " + ChartsJson(address.plan) + ", \"path\": " +
              (pathFits ? PathJson(address.plan, pathStart, pathHorizon) : std::string("null")) +
              "}";
  return g_figures.c_str();
}

// What the open calculator shows: its plan's query, and its chart pane's
// horizon, its lines (each start year with its final value) and the start
// year selected, 0 for none.
extern "C" KESTRUM_WEB_EXPORT("kestrum_page_figures") const char* KestrumPageFigures() {
  CCalculatorDlg* dlg = OpenCalculator();
  const auto* pane = dlg ? dynamic_cast<const CChartPane*>(dlg->GetDlgItem(IDC_CHART)) : nullptr;
  if (!pane) return "null";
  const chart::ChartPaths& paths = pane->GetPaths();
  g_figures = "{\"query\": \"" + QueryOf(dlg->GetPlan()) +
              "\", \"horizon\": " + std::to_string(paths.horizon) +
              ", \"selectedYear\": " + std::to_string(pane->GetSelectedStartYear().value_or(0)) +
              ", \"chart\": [";
  for (std::int32_t i = 0; i < paths.PathCount(); ++i) {
    if (i > 0) g_figures += ", ";
    g_figures +=
        "[" + std::to_string(paths.StartYear(i)) + ", " + Number(paths.FinalValue(i)) + "]";
  }
  g_figures += "]}";
  return g_figures.c_str();
}

// The text of one of the open calculator's controls as the window layer
// holds it, UTF-8: what a person's typing reached the layer as.
extern "C" KESTRUM_WEB_EXPORT("kestrum_control_text") const char* KestrumControlText(int id) {
  static std::string text;
  CCalculatorDlg* dlg = OpenCalculator();
  const wnd::CWnd* control = dlg ? dlg->GetDlgItem(id) : nullptr;
  text = control ? wnd::GetWindowText(control->m_hWnd) : std::string();
  return text.c_str();
}

}  // namespace kestrum::web
