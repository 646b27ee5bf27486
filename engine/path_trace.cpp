/*
 * Plays a path with the yearly step that SimulatePath uses and records each year as it goes.
 */
#include "path_trace.h"

#include "precondition.h"

namespace kestrum {

std::vector<TracedYear> TracePath(const MarketHistory& history, const PathPlan& plan,
                                  int startIndex, int endIndex) {
  KESTRUM_PRECONDITION(startIndex >= endIndex ||
                       (startIndex >= 0 && endIndex <= history.LastReadableIndex()));
  std::vector<TracedYear> years;
  PathState state = StartPath(plan);
  FlowAmounts flows = StartFlows(plan);
  for (int d = startIndex; d < endIndex; ++d) {
    const PlayedYear played = SimulateYear(history, state, flows, plan, d);
    // The state is copied after the step, so its expenses are next year's, while income and
    // withdrawal are those of year d.
    years.push_back(
        {history.IndexToYear(d), played.sellSignal, played.income, played.withdrawal, state});
  }
  return years;
}

}  // namespace kestrum
