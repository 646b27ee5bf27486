// The choice of vector target for the whole engine, from the processor's
// own feature flags, made at the first sweep rather than while the program
// loads.
#include "engine/vector_targets.h"

#include <hwy/highway.h>

#include <atomic>
#if HWY_TARGETS != HWY_STATIC_TARGET && HWY_ARCH_X86
#include <cpuid.h>
#endif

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

#if HWY_TARGETS != HWY_STATIC_TARGET && HWY_ARCH_X86
#define KESTRUM_TELLS_X86_TARGETS_APART 1

// The processor's feature flags for the instruction sets Highway compiles
// each target for (set_macros-inl.h), each vector extension only where the
// system saves its registers (XCR0). Read with CPUID, which in a virtual
// machine costs microseconds: three of them, at the first sweep, rather
// than the dozen the compiler's feature test runs while the program loads.
struct X86Features {
  bool sse4 = false;  // SSSE3, SSE4.1, SSE4.2, PCLMUL, AES
  bool avx2 = false;  // and AVX, AVX2, BMI, BMI2, FMA, F16C
  bool avx3 = false;  // and AVX-512 F, VL, DQ, BW
};

X86Features ReadX86Features() {
  X86Features features;
  unsigned maxLeaf = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, maxLeaf, ebx, ecx, edx);
  if (maxLeaf < 1) return features;
  unsigned eax = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  const unsigned leaf1 = ecx;
  features.sse4 = (leaf1 & bit_SSSE3) && (leaf1 & bit_SSE4_1) && (leaf1 & bit_SSE4_2) &&
                  (leaf1 & bit_PCLMUL) && (leaf1 & bit_AES);
  if (!features.sse4 || maxLeaf < 7 || !(leaf1 & bit_OSXSAVE)) return features;
  unsigned xcr0 = 0, xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  const bool ymmSaved = (xcr0 & 0x06) == 0x06;  // SSE and AVX state
  const bool zmmSaved = (xcr0 & 0xE6) == 0xE6;  // and the opmask and upper ZMM state
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const unsigned leaf7 = ebx;
  features.avx2 = ymmSaved && (leaf1 & bit_AVX) && (leaf1 & bit_FMA) && (leaf1 & bit_F16C) &&
                  (leaf7 & bit_AVX2) && (leaf7 & bit_BMI) && (leaf7 & bit_BMI2);
  features.avx3 = features.avx2 && zmmSaved && (leaf7 & bit_AVX512F) && (leaf7 & bit_AVX512VL) &&
                  (leaf7 & bit_AVX512DQ) && (leaf7 & bit_AVX512BW);
  return features;
}

const X86Features& Features() {
  static const X86Features features = ReadX86Features();
  return features;
}
#endif

// Whether this processor runs the target.
bool Runnable(std::int64_t target) {
#ifdef KESTRUM_TELLS_X86_TARGETS_APART
  switch (target) {
    case HWY_AVX3:
      return Features().avx3;
    case HWY_AVX2:
      return Features().avx2;
    case HWY_SSE4:
      return Features().sse4;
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
