// A plain program that computes what kestrum-cli grid computes, the
// starting plan's five columns, without SIMD and with nothing run at start
// beyond the C++ runtime: SimulatePath for one start year after the other,
// std::sort, and the grid's texts, printed one column a line. start_bench
// times a whole kestrum-cli grid process against it.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/path_simulation.h"
#include "engine/start_year_sweep.h"
#include "model/path_plan.h"
#include "model/plan_request.h"
#include "model/result_column.h"

int main() {
  using namespace kestrum;
  const Plan plan = StartingPlan();
  const CalculatorSettings& s = plan.settings;
  const MarketHistory& history = *plan.history;
  const int earliest = history.YearToIndex(s.m_earliestYear);
  const PathPlan pathPlan = PathPlanOf(s, plan.replenishBonds, plan.repayMargin);
  for (int k = 0; k < kHorizonCount; ++k) {
    const int horizon = kFirstHorizon + kHorizonStep * k;
    std::vector<PathOutcome> outcomes;
    for (int d = earliest; d < earliest + AdmissibleStartCount(history, earliest, horizon); ++d) {
      outcomes.push_back({history.IndexToYear(d), SimulatePath(history, pathPlan, d, d + horizon)});
    }
    // The starting plan reaches no NaN, which "<" could not order.
    std::sort(outcomes.begin(), outcomes.end(), [](const PathOutcome& a, const PathOutcome& b) {
      return a.finalValue < b.finalValue;
    });
    ResultFigures figures;
    figures.startYears = static_cast<std::int32_t>(outcomes.size());
    figures.survivalPercent =
        SurvivalPercent(std::count_if(outcomes.begin(), outcomes.end(),
                                      [](const PathOutcome& o) { return Survives(o.finalValue); }),
                        figures.startYears);
    if (!outcomes.empty()) {
      figures.finalValues.front() = outcomes.back().finalValue;
      for (std::size_t i = 0; i < std::size(kResultPercentiles); ++i) {
        figures.finalValues[i + 1] = OutcomePercentile(outcomes, kResultPercentiles[i]);
      }
      figures.finalValues.back() = outcomes.front().finalValue;
    }
    std::printf("%d years", horizon);
    for (const std::string& text : FormatResultFigures(figures)) std::printf("\t%s", text.c_str());
    std::printf("\n");
  }
  return 0;
}
