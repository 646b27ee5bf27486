#include "path_trace.h"

namespace kestrum {

std::vector<TracedYear> TracePath(double initialFunds, double annualExpenses, const PathPlan& plan,
                                  int startIndex, int endIndex) {
  std::vector<TracedYear> years;
  PathState state = StartPath(initialFunds, plan.bondYears, annualExpenses);
  for (int d = startIndex; d < endIndex; ++d) {
    const bool sellSignal = SimulateYear(state, plan, d);
    years.push_back({IndexToYear(d), sellSignal, state});
  }
  return years;
}

}  // namespace kestrum
