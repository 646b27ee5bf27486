// The choice of vector target for the whole engine, from the processor's
// own feature flags, made at the first sweep rather than while the program
// loads.
#include "engine/vector_targets.h"

#include <hwy/highway.h>

#include <atomic>

#include "engine/vector_dispatch.h"

namespace kestrum {
namespace {

// The targets compiled in, best first; the build's own last.
constexpr std::int64_t kCompiledTargets[] = {
#if HWY_TARGETS & HWY_AVX3 & ~HWY_STATIC_TARGET
    HWY_AVX3,
#endif
#if HWY_TARGETS & HWY_AVX2 & ~HWY_STATIC_TARGET
    HWY_AVX2,
#endif
#if HWY_TARGETS & HWY_SSE4 & ~HWY_STATIC_TARGET
    HWY_SSE4,
#endif
    HWY_STATIC_TARGET,
};

// Whether this processor (and its system, which must save the wider
// registers; the compiler's feature test checks that too) runs the target:
// the instruction sets Highway compiles each target for.
bool Runnable(std::int64_t target) {
#if HWY_TARGETS != HWY_STATIC_TARGET && HWY_ARCH_X86
  __builtin_cpu_init();
  switch (target) {
    case HWY_AVX3:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
             Runnable(HWY_AVX2);
    case HWY_AVX2:
      return __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
             __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
             __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c") && Runnable(HWY_SSE4);
    case HWY_SSE4:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
             __builtin_cpu_supports("aes");
    default:
      break;
  }
#endif
  return target == HWY_STATIC_TARGET;
}

bool Compiled(std::int64_t target) {
  for (const std::int64_t compiled : kCompiledTargets) {
    if (compiled == target) return true;
  }
  return false;
}

std::int64_t BestTarget() {
  static const std::int64_t best = [] {
    for (const std::int64_t target : kCompiledTargets) {
      if (Runnable(target)) return target;
    }
    return static_cast<std::int64_t>(HWY_STATIC_TARGET);
  }();
  return best;
}

std::atomic<std::int64_t> g_chosenTarget{0};

VectorTarget Describe(std::int64_t target) { return {target, hwy::TargetName(target)}; }

}  // namespace

std::int64_t ActiveVectorTargetId() {
  const std::int64_t chosen = g_chosenTarget.load(std::memory_order_relaxed);
  return chosen != 0 ? chosen : BestTarget();
}

std::vector<VectorTarget> RunnableVectorTargets() {
  std::vector<VectorTarget> targets;
  for (const std::int64_t target : kCompiledTargets) {
    if (Runnable(target)) targets.push_back(Describe(target));
  }
  return targets;
}

VectorTarget ActiveVectorTarget() { return Describe(ActiveVectorTargetId()); }

bool UseVectorTarget(std::int64_t id) {
  if (id != 0 && !(Compiled(id) && Runnable(id))) return false;
  g_chosenTarget.store(id, std::memory_order_relaxed);
  return true;
}

}  // namespace kestrum
