// The sort of a sweep's final values on every vector target: ascending by
// "<" with NaN last, every value with its own start year, survivors as
// the sweep counts them, and the same order on every target. The lists
// are hard ones for a sort that compares keys without their lowest bits:
// values a few units in the last place apart, exact ties, both zeros,
// infinities and NaN of either sign, at every length around the network's
// sizes and past the index's bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/start_year_sweep.h"
#include "vector_target_runner.h"

namespace kestrum {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

std::vector<double> HardList(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const double base = std::ldexp(1.0 + pick(0, 1000) / 1000.0, pick(-20, 40));
  std::vector<double> values;
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0;
    switch (pick(0, 9)) {
      case 0:
      case 1:
        // Within a thousand units in the last place of one value.
        v = base;
        for (int step = pick(0, 1000); step > 0; --step) v = std::nextafter(v, INFINITY);
        break;
      case 2:
        v = -base;
        for (int step = pick(0, 1000); step > 0; --step) v = std::nextafter(v, -INFINITY);
        break;
      case 3:
        v = values.empty()
                ? base
                : values[static_cast<std::size_t>(pick(0, static_cast<int>(values.size()) - 1))];
        break;
      case 4: {
        const double special[] = {0.0,
                                  -0.0,
                                  INFINITY,
                                  -INFINITY,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest()};
        v = special[pick(0, 9)];
        break;
      }
      default:
        v = (pick(0, 1) ? 1 : -1) *
            std::ldexp(1.0 + pick(0, 1 << 20) / double(1 << 20), pick(-30, 60));
    }
    values.push_back(v);
  }
  return values;
}

struct Sorted {
  std::int32_t survival;
  std::vector<PathOutcome> outcomes;
};

void ExpectSortedFrom(const std::vector<double>& values, std::int32_t firstYear,
                      const Sorted& sorted) {
  const std::vector<PathOutcome>& out = sorted.outcomes;
  ASSERT_EQ(out.size(), values.size());
  // Every value once, with its own start year.
  std::vector<bool> seen(values.size());
  for (const PathOutcome& o : out) {
    const std::int64_t year = o.startYear - firstYear;
    ASSERT_TRUE(year >= 0 && year < static_cast<std::int64_t>(values.size()));
    const auto i = static_cast<std::size_t>(year);
    ASSERT_FALSE(seen[i]);
    seen[i] = true;
    ASSERT_EQ(Bits(o.finalValue), Bits(values[i]));
  }
  std::size_t numbers = 0;
  while (numbers < out.size() && !std::isnan(out[numbers].finalValue)) ++numbers;
  for (std::size_t i = numbers; i < out.size(); ++i) {
    ASSERT_TRUE(std::isnan(out[i].finalValue)) << "a number after a NaN at " << i;
  }
  for (std::size_t i = 1; i < numbers; ++i) {
    ASSERT_FALSE(out[i].finalValue < out[i - 1].finalValue)
        << std::hexfloat << out[i - 1].finalValue << " before " << out[i].finalValue;
  }
  const auto survivors = std::count_if(values.begin(), values.end(), Survives);
  EXPECT_EQ(sorted.survival, SurvivalPercent(survivors, static_cast<std::int64_t>(values.size())));
}

TEST(SortFinalValues, HardListsAreSortedExactlyAndAlikeOnEveryTarget) {
  const std::size_t sizes[] = {0,   1,   2,   3,   7,   8,    9,    16,   17,  31,  32,
                               33,  63,  64,  65,  77,  117,  127,  128,  129, 145, 255,
                               256, 257, 511, 513, 999, 1023, 1024, 1025, 2049};
  std::vector<std::vector<PathOutcome>> firstTarget;
  bool first = true;
  ForEachVectorTarget([&] {
    std::size_t list = 0;
    for (const std::size_t n : sizes) {
      for (std::uint64_t seed = 0; seed < 6; ++seed, ++list) {
        SCOPED_TRACE(std::to_string(n) + " values, seed " + std::to_string(seed));
        const std::vector<double> values = HardList(n, seed * 7919 + n);
        Sorted sorted;
        sorted.survival = SortFinalValues(values, 1871, sorted.outcomes);
        ExpectSortedFrom(values, 1871, sorted);

        // Records of any start years come out in the same order.
        std::vector<PathOutcome> records;
        for (std::size_t i = 0; i < n; ++i) {
          records.push_back({1871 + static_cast<std::int32_t>(i), values[i]});
        }
        EXPECT_EQ(SortAndCountSurvival(records), sorted.survival);
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_EQ(records[i].startYear, sorted.outcomes[i].startYear) << "record " << i;
        }

        if (first) {
          firstTarget.push_back(sorted.outcomes);
          continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_EQ(sorted.outcomes[i].startYear, firstTarget[list][i].startYear)
              << "the order differs between targets at " << i;
        }
      }
    }
    first = false;
  });
}

}  // namespace
}  // namespace kestrum
