// The sort of a sweep's final values, in SIMD lanes: each value becomes a
// 64-bit integer key that orders as the value does, with the value's index
// in its lowest bits, and the keys are sorted by a bitonic network in
// registers (longer lists in runs of the network's size, then merged).
// The index brings each value and its start year back. A key without its
// lowest bits ties values that differ only in their last few bits; those,
// and only those, may come out of the network in index order, and a last
// insertion pass over the exact values puts them right.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/outcome_sort.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h re-includes this file once per target.
#include <hwy/highway.h>

#include "engine/scratch.h"
#include "engine/start_year_sweep.h"

#ifndef KESTRUM_ENGINE_OUTCOME_SORT_SHARED
#define KESTRUM_ENGINE_OUTCOME_SORT_SHARED

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

// The network sorts at most this many vectors at once.
constexpr std::size_t kNetworkVectors = 16;
constexpr std::size_t kMaxLanes = 8;
constexpr std::int64_t kLastKey = std::numeric_limits<std::int64_t>::max();

struct SortJob {
  const double* values;
  std::size_t count;
  unsigned indexBits;    // the key's lowest bits that hold the index
  std::int64_t* keys;    // count, rounded up to whole networks
  std::int64_t* buffer;  // as many, for the merges
};

}  // namespace
}  // namespace kestrum

#endif  // KESTRUM_ENGINE_OUTCOME_SORT_SHARED

HWY_BEFORE_NAMESPACE();
namespace kestrum {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using KeyTag = hn::CappedTag<std::int64_t, kMaxLanes>;
using ValueTag = hn::Rebind<double, KeyTag>;
using K = hn::Vec<KeyTag>;

// The network needs min and max of 64-bit integers, single instructions
// only in AVX-512; elsewhere (and with fewer lanes) it was measured slower
// than std::sort of the same keys.
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
constexpr bool kNetworkPays = true;
#else
constexpr bool kNetworkPays = false;
#endif

// A bitonic sorting network over kVectors vectors of keys held in
// registers: stage (k, j) compares each key with the one j places away,
// ascending where (position & k) is 0. Every loop bound is a constant, so
// the stages unroll into straight min/max code.
template <std::size_t kVectors>
struct Network {
  static constexpr std::size_t kLanes = hn::MaxLanes(KeyTag());
  K v[kVectors];

  // Vector x against vector x + j / lanes.
  template <std::size_t k, std::size_t j, std::size_t x>
  HWY_INLINE void BetweenVectors() {
    constexpr std::size_t apart = j / kLanes;
    if constexpr ((x & apart) == 0) {
      constexpr bool ascending = ((x * kLanes) & k) == 0;
      const K low = hn::Min(v[x], v[x + apart]);
      const K high = hn::Max(v[x], v[x + apart]);
      v[x] = ascending ? low : high;
      v[x + apart] = ascending ? high : low;
    }
  }

  // Vector x's lanes swapped j apart; the lower of each pair keeps the low
  // key where the pair ascends.
  template <std::size_t k, std::size_t j, std::size_t x>
  HWY_INLINE void WithinVector() {
    const KeyTag d;
    const K lane = hn::Iota(d, 0);
    const auto partner = hn::IndicesFromVec(d, hn::Xor(lane, hn::Set(d, std::int64_t{j})));
    const auto lower = hn::Eq(hn::And(lane, hn::Set(d, std::int64_t{j})), hn::Zero(d));
    const auto ascending =
        hn::Eq(hn::And(hn::Add(lane, hn::Set(d, static_cast<std::int64_t>(x * kLanes))),
                       hn::Set(d, std::int64_t{k})),
               hn::Zero(d));
    const K swapped = hn::TableLookupLanes(v[x], partner);
    const K low = hn::Min(v[x], swapped);
    const K high = hn::Max(v[x], swapped);
    v[x] = hn::IfThenElse(hn::Not(hn::Xor(lower, ascending)), low, high);
  }

  template <std::size_t k, std::size_t j, std::size_t... x>
  HWY_INLINE void Stage(std::index_sequence<x...>) {
    if constexpr (j >= kLanes) {
      (BetweenVectors<k, j, x>(), ...);
    } else {
      (WithinVector<k, j, x>(), ...);
    }
  }

  template <std::size_t k, std::size_t j>
  HWY_INLINE void Merge() {
    Stage<k, j>(std::make_index_sequence<kVectors>());
    if constexpr (j > 1) Merge<k, j / 2>();
  }

  template <std::size_t k>
  HWY_INLINE void SortFrom() {
    Merge<k, k / 2>();
    if constexpr (k < kVectors * kLanes) SortFrom<k * 2>();
  }
};

template <std::size_t kVectors>
HWY_NOINLINE void SortWithNetwork(std::int64_t* keys) {
  const KeyTag d;
  const std::size_t lanes = hn::Lanes(d);
  Network<kVectors> network;
  for (std::size_t x = 0; x < kVectors; ++x) network.v[x] = hn::LoadU(d, keys + x * lanes);
  network.template SortFrom<2>();
  for (std::size_t x = 0; x < kVectors; ++x) hn::StoreU(network.v[x], d, keys + x * lanes);
}

// Sorts one run of at most a network's keys, padded with the last key.
void SortRun(std::int64_t* keys, std::size_t count) {
  const std::size_t lanes = hn::Lanes(KeyTag());
  if (count <= 1) return;
  if (count <= 4 * lanes) {
    std::fill(keys + count, keys + 4 * lanes, kLastKey);
    SortWithNetwork<4>(keys);
  } else {
    std::fill(keys + count, keys + kNetworkVectors * lanes, kLastKey);
    SortWithNetwork<kNetworkVectors>(keys);
  }
}

// Merges the sorted runs a[0, na) and b[0, nb) into out, without branches
// on the keys.
void MergeRuns(const std::int64_t* a, std::size_t na, const std::int64_t* b, std::size_t nb,
               std::int64_t* out) {
  std::size_t i = 0, j = 0, o = 0;
  while (i < na && j < nb) {
    const bool fromB = b[j] < a[i];
    out[o++] = fromB ? b[j] : a[i];
    j += fromB;
    i += !fromB;
  }
  out = std::copy(a + i, a + na, out + o);
  std::copy(b + j, b + nb, out);
}

// Fills job.keys[0, count) with the sorted keys and returns how many
// values survive (are zero or above).
std::size_t SortValueKeys(const SortJob& job) {
  const KeyTag d;
  const ValueTag dv;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t count = job.count;

  // A double's bits read as a signed integer order as the double does for
  // zero and above; below zero they run backwards, so all but the sign bit
  // are flipped. NaN goes last.
  const K clearIndex = hn::Set(d, ~((std::int64_t{1} << job.indexBits) - 1));
  const K flip = hn::Set(d, std::numeric_limits<std::int64_t>::max());
  std::size_t survivors = 0;
  HWY_ALIGN double tail[kMaxLanes] = {};
  for (std::size_t i = 0; i < count; i += lanes) {
    // The last values, if they fill no whole vector, are read from a copy.
    const std::size_t here = std::min(lanes, count - i);
    const double* from = job.values + i;
    if (here < lanes) from = std::copy_n(from, here, tail) - here;
    const auto value = hn::LoadU(dv, from);
    survivors += hn::CountTrue(dv, hn::And(hn::FirstN(dv, here), hn::Ge(value, hn::Zero(dv))));
    const K bits = hn::BitCast(d, value);
    K key = hn::Xor(bits, hn::And(hn::BroadcastSignBit(bits), flip));
    key = hn::IfThenElse(hn::RebindMask(d, hn::IsNaN(value)), hn::Set(d, kLastKey), key);
    key = hn::Or(hn::And(key, clearIndex), hn::Iota(d, static_cast<std::int64_t>(i)));
    hn::StoreU(key, d, job.keys + i);
  }

  if constexpr (!kNetworkPays) {
    std::sort(job.keys, job.keys + count);
    return survivors;
  }
  // Runs of a network each, then merged pairwise.
  const std::size_t run = kNetworkVectors * lanes;
  for (std::size_t i = 0; i < count; i += run) SortRun(job.keys + i, std::min(run, count - i));
  std::int64_t* from = job.keys;
  std::int64_t* to = job.buffer;
  for (std::size_t width = run; width < count; width *= 2) {
    for (std::size_t i = 0; i < count; i += 2 * width) {
      const std::size_t na = std::min(width, count - i);
      const std::size_t nb = std::min(width, count - i - na);
      MergeRuns(from + i, na, from + i + na, nb, to + i);
    }
    std::swap(from, to);
  }
  if (from != job.keys) std::copy(from, from + count, job.keys);
  return survivors;
}

}  // namespace HWY_NAMESPACE
}  // namespace kestrum
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/vector_dispatch.h"

namespace kestrum {
namespace {

constexpr VectorKernels<std::size_t (*)(const SortJob&)> kSortValueKeys =
    KESTRUM_VECTOR_KERNELS(SortValueKeys);

// Room for the keys of count values: whole networks of the widest vectors,
// whatever the target, and a value read past the last by a partial load.
std::size_t KeyRoom(std::size_t count) {
  const std::size_t run = kNetworkVectors * kMaxLanes;
  return (count + run - 1) / run * run + kMaxLanes;
}

// Sorts count values and calls place(position, index) for each value in
// ascending order; returns the survivors.
template <class Place>
std::size_t SortValues(const double* values, std::size_t count, Place place) {
  const auto indexBits = static_cast<unsigned>(std::bit_width(count > 1 ? count - 1 : 1));
  std::int64_t* const keys = Scratch<std::int64_t, ScratchTag::kSortKeys>(2 * KeyRoom(count));
  const SortJob job{values, count, indexBits, keys, keys + KeyRoom(count)};
  const std::size_t survivors = kSortValueKeys.Active()(job);
  const std::int64_t indexMask = (std::int64_t{1} << indexBits) - 1;
  for (std::size_t i = 0; i < count; ++i) place(i, static_cast<std::size_t>(keys[i] & indexMask));
  return survivors;
}

// Puts the record at outcomes[at], after the records before it that are
// not greater. Values that tie without their keys' lowest bits may come
// from the keys in index order rather than by value; this insertion by "<"
// puts them right and moves nothing else, NaN (all last) included.
void PlaceInOrder(std::vector<PathOutcome>& outcomes, std::size_t at, const PathOutcome& record) {
  for (; at > 0 && record.finalValue < outcomes[at - 1].finalValue; --at) {
    outcomes[at] = outcomes[at - 1];
  }
  outcomes[at] = record;
}

}  // namespace

std::int32_t SortFinalValues(std::span<const double> finalValues, std::int32_t firstStartYear,
                             std::vector<PathOutcome>& outcomes) {
  outcomes.resize(finalValues.size());
  const std::size_t survivors =
      SortValues(finalValues.data(), finalValues.size(), [&](std::size_t at, std::size_t index) {
        PlaceInOrder(outcomes, at,
                     {firstStartYear + static_cast<std::int32_t>(index), finalValues[index]});
      });
  return SurvivalPercent(static_cast<std::int64_t>(survivors),
                         static_cast<std::int64_t>(outcomes.size()));
}

std::int32_t SortAndCountSurvival(std::vector<PathOutcome>& outcomes) {
  std::vector<double> values(outcomes.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) values[i] = outcomes[i].finalValue;
  const std::vector<PathOutcome> unsorted(outcomes);
  const std::size_t survivors = SortValues(
      values.data(), values.size(),
      [&](std::size_t at, std::size_t index) { PlaceInOrder(outcomes, at, unsorted[index]); });
  return SurvivalPercent(static_cast<std::int64_t>(survivors),
                         static_cast<std::int64_t>(outcomes.size()));
}

}  // namespace kestrum
#endif  // HWY_ONCE
