// How the engine's files with per-target code (consecutive_paths.cpp,
// outcome_sort.cpp) pick the copy to run: each lists its copies in a table
// by Highway target, and all of them follow the one choice that
// vector_targets.cpp makes. Include after <hwy/highway.h>, in HWY_ONCE.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrum {

// The Highway target the engine runs on now: the best runnable one unless
// a test or benchmark chose another (vector_targets.h).
std::int64_t ActiveVectorTargetId();

// The extensions beyond the build's own that vector_targets.cpp tells
// apart; another (AVX3_DL, compiled on request only) would need its own
// test there.
static_assert((HWY_TARGETS & ~(HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_STATIC_TARGET)) == 0);

// Every compiled copy of one function, best target first; the build's own
// target, which every processor it runs on has, comes last.
template <class Function>
struct VectorKernels {
  struct Entry {
    std::int64_t target;
    Function function;
  };
  Entry entries[4];
  std::size_t count;

  Function Active() const {
    const std::int64_t target = ActiveVectorTargetId();
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (entries[i].target == target) return entries[i].function;
    }
    return entries[count - 1].function;
  }
};

}  // namespace kestrum

#if HWY_TARGETS & HWY_AVX3 & ~HWY_STATIC_TARGET
#define KESTRUM_VECTOR_KERNEL_AVX3(name) {HWY_AVX3, &N_AVX3::name},
#else
#define KESTRUM_VECTOR_KERNEL_AVX3(name)
#endif
#if HWY_TARGETS & HWY_AVX2 & ~HWY_STATIC_TARGET
#define KESTRUM_VECTOR_KERNEL_AVX2(name) {HWY_AVX2, &N_AVX2::name},
#else
#define KESTRUM_VECTOR_KERNEL_AVX2(name)
#endif
#if HWY_TARGETS & HWY_SSE4 & ~HWY_STATIC_TARGET
#define KESTRUM_VECTOR_KERNEL_SSE4(name) {HWY_SSE4, &N_SSE4::name},
#else
#define KESTRUM_VECTOR_KERNEL_SSE4(name)
#endif

// The table of the copies of the per-target function `name`.
#define KESTRUM_VECTOR_KERNELS(name)                                                       \
  {                                                                                        \
    {KESTRUM_VECTOR_KERNEL_AVX3(name) KESTRUM_VECTOR_KERNEL_AVX2(name)                     \
         KESTRUM_VECTOR_KERNEL_SSE4(name){HWY_STATIC_TARGET, &HWY_STATIC_DISPATCH(name)}}, \
        1 + ((HWY_TARGETS & ~HWY_STATIC_TARGET & HWY_AVX3) != 0) +                         \
            ((HWY_TARGETS & ~HWY_STATIC_TARGET & HWY_AVX2) != 0) +                         \
            ((HWY_TARGETS & ~HWY_STATIC_TARGET & HWY_SSE4) != 0)                           \
  }
