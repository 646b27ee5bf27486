// Many paths of one plan at once: the paths that start in consecutive years
// run side by side in the lanes of SIMD vectors, so each year's loads are
// contiguous and the divisions of independent paths overlap. Every lane
// performs the yearly step's operations in its order, so each result equals
// SimulatePath's to the last bit.
#pragma once

#include <span>

#include "market_history.h"
#include "path_simulation.h"

namespace kestrum {

// The most paths one call can run: every start index a path may end at,
// the paths of no year included.
inline int MaxConsecutivePaths(const MarketHistory& history) {
  return history.LastReadableIndex() + 1;
}

// Plays the paths of the history starting at firstStartIndex,
// firstStartIndex + 1, ..., firstStartIndex + pathCount - 1 with one plan.
// checkpoints holds ascending year counts; netWorths[c * pathCount + i]
// receives the net worth of path i after checkpoints[c] years, which is
// SimulatePath's result for endIndex = start + checkpoints[c], for every
// path with start + checkpoints[c] <= history.LastReadableIndex(). Other
// entries are left untouched. Because a path's years do not depend on where
// it ends, one call serves several horizons.
//
// Preconditions, checked in every build: firstStartIndex >= 0,
// 0 <= pathCount <= MaxConsecutivePaths(history), checkpoints ascending
// from 0 to history.LastReadableIndex(), netWorths.size() >=
// checkpoints.size() * pathCount. Unchecked: SimulatePath's preconditions
// on the plan.
void SimulateConsecutivePaths(const MarketHistory& history, const PathPlan& plan,
                              int firstStartIndex, int pathCount, std::span<const int> checkpoints,
                              std::span<double> netWorths);

// One checkpoint with a place of its own: out[i] receives the net worth of
// path i (start firstStartIndex + i) after `years` years, for i < paths.
struct NetWorthCheckpoint {
  int years = 0;
  int paths = 0;
  double* out = nullptr;
};

// The same with each checkpoint's own destination and number of paths, so
// that one run of the start years fills lists of different lengths (the
// horizons of a grid and the years of a chart).
//
// Preconditions, checked in every build: firstStartIndex >= 0, checkpoints
// ascending by years, each with paths >= 0 and, when paths > 0, years >= 0
// and firstStartIndex + paths - 1 + years <= history.LastReadableIndex().
// Unchecked: each out holds paths doubles.
void SimulateConsecutivePaths(const MarketHistory& history, const PathPlan& plan,
                              int firstStartIndex, std::span<const NetWorthCheckpoint> checkpoints);

}  // namespace kestrum
