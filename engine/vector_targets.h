// The SIMD instruction sets the vectorized sweep is compiled for, and the
// one it runs on: the best that the processor has, chosen at its first use
// from the processor's own feature flags, so that nothing is worked out
// while the program loads.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrum {

struct VectorTarget {
  std::int64_t id = 0;  // one Highway target bit
  const char* name = "";
};

// The targets compiled in that this processor can run, best first. A build
// for one fixed target (Windows, the web) has that one alone.
std::vector<VectorTarget> RunnableVectorTargets();

// The target the sweep runs on now.
VectorTarget ActiveVectorTarget();

// For tests and benchmarks: the sweep runs on the target with this id, one
// of RunnableVectorTargets(), until told otherwise; 0 goes back to the best.
// An id that is not runnable here is refused (false) and changes nothing.
bool UseVectorTarget(std::int64_t id);

}  // namespace kestrum
