/*
 * Registers the chart subcommand and turns a resolved plan into the text of an SVG picture. Run
 * rejects a table format, a bad horizon and an empty file name before any path is computed, then
 * passes the computed paths to the painter. It returns the document as a string; main asks
 * OutputFile where to put it and does the writing.
 */
#include "chart_command.h"

#include "chart/chart_painter.h"
#include "chart/chart_paths.h"
#include "model/result_column.h"

namespace kestrum::cli {
namespace {

// The picture's size in pixels: the pane's shape, large enough to read.
constexpr int kChartWidth = 800;
constexpr int kChartHeight = 560;

// With the horizons 10 to 50 in steps of 10, this is 10 + 10 * 4 = 50.
constexpr int kLastHorizon = kFirstHorizon + kHorizonStep * (kHorizonCount - 1);

}  // namespace

ChartCommand::ChartCommand(CLI::App& app)
    : m_subcommand(app.add_subcommand(
          "chart", "Every start year's net worth year by year, as an SVG picture")) {
  m_subcommand
      ->add_option("--horizon", m_horizon, "Years of each path: 10, 20, 30, 40 or 50 (default 30)")
      ->option_text("YEARS");
  m_subcommand->add_flag("--real", m_real,
                         "In start-year dollars: each point divided by the price level's growth "
                         "since its start year");
  m_subcommand
      ->add_option("--output", m_output, "The SVG file to write; - for standard output (required)")
      ->option_text("FILE")
      ->required();
  m_subcommand->footer("The plan options of kestrum-cli --help apply here too.");
}

Checked<std::string> ChartCommand::Run(const Plan& plan, OutputFormat format) const {
  // A chart has no table to write as CSV or JSON: asking for one is a mistake.
  if (format != OutputFormat::Text) {
    return RefuseValue("--format", format == OutputFormat::Csv ? "csv" : "json",
                       "does not apply to chart, which writes SVG");
  }
  const Checked<std::int32_t> horizon = ReadStrictInteger("--horizon", m_horizon);
  if (auto* refusal = std::get_if<Refusal>(&horizon)) return *refusal;
  const int years = std::get<std::int32_t>(horizon);
  // The remainder test relies on the first horizon being a multiple of the step: 35 lies in range,
  // but 35 % 10 is 5, so it is refused.
  if (years < kFirstHorizon || years > kLastHorizon || years % kHorizonStep != 0) {
    return RefuseValue("--horizon", m_horizon, "must be 10, 20, 30, 40 or 50");
  }
  // A required option can still be given as an empty string, and main takes an empty OutputFile
  // for standard output.
  if (m_output.empty()) return RefuseValue("--output", m_output, "names no file");
  const chart::ChartPaths paths = chart::ComputeChartPaths(
      *plan.history, plan.settings, plan.replenishBonds, plan.repayMargin, years, m_real);
  return chart::ChartSvg(paths, kChartWidth, kChartHeight);
}

}  // namespace kestrum::cli
