// Working arrays that the sweep reuses from one call to the next on the
// same thread: it runs on every keystroke, and allocating its arrays each
// time cost about as much as sorting a list. Each place that needs one
// names its own tag, so that no two places share an array.
#pragma once

#include <cstddef>
#include <vector>

namespace kestrum {

enum class ScratchTag {
  kActivePaths,
  kLaneBlocks,
  kCheckpointPlaces,
  kHorizonCheckpoints,
  kOrderedCheckpoints,
  kFinalValues,
  kSortKeys,
};

// The array of this tag on this thread with at least n elements (the ones
// beyond what it held before value-initialized, the others as they were).
// One array per thread; WASI has one thread, and no way to run a thread's
// destructors.
#if defined(__wasi__)
#define KESTRUM_SCRATCH_STORAGE static
#else
#define KESTRUM_SCRATCH_STORAGE thread_local
#endif

template <class T, ScratchTag kTag>
T* Scratch(std::size_t n) {
  KESTRUM_SCRATCH_STORAGE std::vector<T> array;
  if (array.size() < n) array.resize(n);
  return array.data();
}

}  // namespace kestrum
