#include "grid_command.h"

#include <array>
#include <vector>

#include "model/format_text.h"
#include "model/result_column.h"

namespace kestrum::cli {
namespace {

// JSON member names of the rows Maximum to Minimum.
constexpr std::array<const char*, kResultRowCount - 1> kFigureKeys = {
    "maximum", "p95", "p90", "p75", "median", "p25", "p10", "p5", "minimum"};

struct Horizon {
  int years;
  ResultFigures figures;
  ResultColumn texts;
};

// The five horizons from one run of the start years, as the window's grid.
std::vector<Horizon> GridHorizons(const Plan& plan, GridDollars dollars) {
  const GridFigures grid = SweepGridFigures(*plan.history, plan.settings, plan.replenishBonds,
                                            plan.repayMargin, 0, nullptr, dollars);
  std::vector<Horizon> horizons;
  for (int k = 0; k < kHorizonCount; ++k) {
    const ResultFigures& figures = grid[static_cast<std::size_t>(k)];
    horizons.push_back({kFirstHorizon + kHorizonStep * k, figures, FormatResultFigures(figures)});
  }
  return horizons;
}

std::string HorizonHeader(int years) { return std::to_string(years) + " years"; }

std::string NoStartYears(const Plan& plan, int years) {
  return "no start years from " + std::to_string(plan.settings.m_earliestYear) + " for " +
         std::to_string(years) + " years\n";
}

// The horizons with start years as the dialog's grid shows them; each one
// without says so below rather than as a blank column.
std::string GridText(const Plan& plan, const std::vector<Horizon>& horizons, GridDollars dollars) {
  std::vector<std::vector<std::string>> rows(1 + kResultRowCount);
  rows[0].push_back("");
  for (int row = 0; row < kResultRowCount; ++row) rows[1 + row].push_back(kResultRowLabels[row]);
  std::string notes;
  for (const Horizon& h : horizons) {
    if (h.figures.startYears == 0) {
      notes += NoStartYears(plan, h.years);
      continue;
    }
    rows[0].push_back(HorizonHeader(h.years));
    for (int row = 0; row < kResultRowCount; ++row) rows[1 + row].push_back(h.texts[row]);
  }
  // The grid of final-year dollars is the one scripts have always read;
  // the other says which it is.
  std::string text = PlanSummary(plan) + "\n";
  if (dollars == GridDollars::StartYear) text += std::string(GridDollarsLine(dollars)) + "\n\n";
  if (rows[0].size() > 1) text += TextTable(rows) + (notes.empty() ? "" : "\n");
  return text + notes;
}

// Numbers for a spreadsheet: survival in whole percent, every money figure
// as the shortest text that reads back as the same double; a horizon
// without start years has empty cells.
std::string GridCsv(const std::vector<Horizon>& horizons, GridDollars dollars) {
  std::vector<std::string> header = {
      dollars == GridDollars::StartYear ? "row (in start-year dollars)" : "row"};
  for (const Horizon& h : horizons) header.push_back(HorizonHeader(h.years));
  std::string csv = CsvLine(header);
  for (int row = 0; row < kResultRowCount; ++row) {
    std::vector<std::string> line = {kResultRowLabels[row]};
    for (const Horizon& h : horizons) {
      if (h.figures.startYears == 0) {
        line.push_back("");
      } else if (row == 0) {
        line.push_back(std::to_string(h.figures.survivalPercent));
      } else {
        line.push_back(ShortestDecimal(h.figures.finalValues[row - 1]));
      }
    }
    csv += CsvLine(line);
  }
  return csv;
}

std::string GridJson(const Plan& plan, const std::vector<Horizon>& horizons, GridDollars dollars) {
  std::vector<std::string> elements;
  for (const Horizon& h : horizons) {
    JsonObject object;
    object.Integer("years", h.years).Integer("startYears", h.figures.startYears);
    if (h.figures.startYears == 0) {
      object.Null("survivalPercent");
      for (const char* key : kFigureKeys) object.Null(key);
    } else {
      object.Integer("survivalPercent", h.figures.survivalPercent);
      for (std::size_t i = 0; i < kFigureKeys.size(); ++i) {
        object.Number(kFigureKeys[i], h.figures.finalValues[i]);
      }
    }
    elements.push_back(object.str());
  }
  return JsonObject()
             .Add("plan", PlanJson(plan))
             .Add("history", HistoryJson(plan))
             .Add("dollars",
                  JsonString(dollars == GridDollars::StartYear ? "start-year" : "final-year"))
             .Add("horizons", JsonArray(elements))
             .str() +
         "\n";
}

}  // namespace

GridCommand::GridCommand(CLI::App& app)
    : m_subcommand(app.add_subcommand(
          "grid", "The results grid, five horizons by ten figures (the default command)")) {
  m_subcommand->add_flag("--real", m_real,
                         "In start-year dollars: each final value divided by the price level's "
                         "growth over its path, the percentiles of those; survival is the same");
}

Checked<std::string> GridCommand::Run(const Plan& plan, OutputFormat format) const {
  const GridDollars dollars = m_real ? GridDollars::StartYear : GridDollars::FinalYear;
  const std::vector<Horizon> horizons = GridHorizons(plan, dollars);
  switch (format) {
    case OutputFormat::Text:
      return GridText(plan, horizons, dollars);
    case OutputFormat::Csv:
      return GridCsv(horizons, dollars);
    case OutputFormat::Json:
      return GridJson(plan, horizons, dollars);
  }
  return std::string();
}

}  // namespace kestrum::cli
