// Round ticks and their short money labels, over ranges from cents to
// billions and below zero.
#include "chart/chart_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::chart {
namespace {

// The step's leading digits: 1, 2, 2.5 or 5 times a power of ten.
bool IsRoundStep(double step) {
  // Splits the step into a power of ten and a leading factor: 2500 gives magnitude 1000 and factor
  // 2.5. The step must be above zero for the logarithm to be finite.
  const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
  const double m = step / magnitude;
  // 10.0 is in the list because rounding in log10 can put a power of ten one magnitude too low,
  // which leaves a factor of 10 instead of 1.
  for (const double round : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (std::fabs(m - round) < 1e-9) return true;
  }
  return false;
}

struct Range {
  const char* name;
  double low, high;
};

constexpr Range kRanges[] = {
    {"cents", 0, 0.07},
    {"a few dollars", 0, 3.4},
    {"the starting grid's 30 years", -926.2, 18597.28},
    {"hundreds of thousands", 0, 447049.59},
    {"over a million", 0, 1.2e6},
    {"billions", 0, 7.3e9},
    {"all below zero", -52000, -1200},
    {"mostly below zero", -3.1e6, 250000},
    {"one value", 1000, 1000},
    {"zero only", 0, 0},
    // Too narrow to count ticks in: a flat axis around the value.
    {"subnormal funds", 0, 4.9406564584124654e-322},
    {"the smallest double", 0, 4.9406564584124654e-324},
    {"subnormal, below zero", -4.9406564584124654e-324, 0},
    {"just above the smallest normal double", 0, 3e-308},
    {"narrower than the doubles at its ends", 1e20, 1e20 + 16384},
    // Tiny but countable.
    {"millionths of a dollar", 0, 3e-6},
    {"below a unit and nine decimals", 0, 7e-12},
    {"tiny", -2e-200, 1e-200},
};

TEST(RoundTicks, CoverTheRangeInFewRoundDistinctSteps) {
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.name);
    const AxisTicks ticks = RoundTicks(r.low, r.high, 6);
    ASSERT_GE(ticks.values.size(), 2u);
    EXPECT_TRUE(IsRoundStep(ticks.step)) << ticks.step;
    EXPECT_LE(ticks.values.front(), r.low);
    EXPECT_GE(ticks.values.back(), r.high);
    // The 6 passed in is a target, not a limit: round steps that must cover both ends may need a
    // few more ticks.
    EXPECT_LE(ticks.values.size(), 9u);
    std::set<std::string> labels;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
      if (i > 0) {
        // The tolerance scales with the step, so cents and billions are held to the same relative
        // accuracy.
        EXPECT_NEAR(ticks.values[i] - ticks.values[i - 1], ticks.step, ticks.step * 1e-9);
      }
      // A tick at zero is exactly zero, never a tiny remainder.
      if (std::fabs(ticks.values[i]) < ticks.step / 2) {
        EXPECT_EQ(ticks.values[i], 0.0);
      }
      // Equal labels collapse in the set, so its size falls short of the tick count when two ticks
      // read alike.
      labels.insert(MoneyLabel(ticks.values[i], ticks.step));
    }
    EXPECT_EQ(labels.size(), ticks.values.size()) << "labels must tell the ticks apart";
  }
}

// Funds near the largest double: every tick and its label stay a number.
TEST(RoundTicks, NearTheLargestDoubleEveryTickIsANumber) {
  const struct {
    const char* name;
    double low, high;
  } kHuge[] = {{"up to 1.7e308", 0, 1.7e308},
               {"from -1.7e308", -1.7e308, 0},
               {"both ways", -1.5e308, 1.6e308},
               {"the largest double", 0, std::numeric_limits<double>::max()},
               {"one value near the largest double", 1.7e308, 1.7e308},
               {"one value near the lowest double", -1.7e308, -1.7e308}};
  for (const auto& r : kHuge) {
    SCOPED_TRACE(r.name);
    const AxisTicks ticks = RoundTicks(r.low, r.high, 6);
    ASSERT_GE(ticks.values.size(), 2u);
    EXPECT_TRUE(std::isfinite(ticks.step));
    EXPECT_LE(ticks.values.front(), r.low);
    EXPECT_GE(ticks.values.back(), r.high);
    for (const double v : ticks.values) {
      EXPECT_TRUE(std::isfinite(v)) << v;
      EXPECT_EQ(MoneyLabel(v, ticks.step).find("inf"), std::string::npos)
          << MoneyLabel(v, ticks.step);
    }
  }
}

// Whatever the ends (every power of ten, a range at the last bits of its
// value, one that is not a number or infinite), a few ascending finite
// ticks: the tick loop once never ended where the step was subnormal or
// too small to change a tick's index.
TEST(RoundTicks, AreFewAndFiniteWhateverTheEnds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::pair<double, double>> ranges = {
      {kNaN, 1}, {0, kNaN}, {kNaN, kNaN}, {-kInf, kInf}, {0, kInf}, {kInf, kInf}, {5, -5}};
  for (int e = -324; e <= 308; ++e) {
    const double v = std::pow(10.0, e);
    ranges.push_back({0, v});
    ranges.push_back({-v, 0});
    ranges.push_back({v, std::nextafter(v, kInf)});
    ranges.push_back({v, v * (1 + 1e-13)});
  }
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
    const AxisTicks ticks = RoundTicks(low, high, 6);
    ASSERT_GE(ticks.values.size(), 2u) << low << " to " << high;
    ASSERT_LE(ticks.values.size(), 10u) << low << " to " << high;
    EXPECT_TRUE(std::isfinite(ticks.step) && ticks.step > 0) << ticks.step;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
      EXPECT_TRUE(std::isfinite(ticks.values[i]));
      if (i > 0) {
        EXPECT_LT(ticks.values[i - 1], ticks.values[i]);
      }
    }
  }
}

TEST(MoneyLabel, ShortAndExactToTheStep) {
  struct Case {
    double value, step;
    const char* label;
  };
  const Case cases[] = {
      {0, 5000, "$0"},
      {10000, 5000, "$10k"},
      {250000, 50000, "$250k"},
      {1.2e6, 2e5, "$1.2M"},
      {1e6, 250000, "$1M"},
      {1.25e6, 250000, "$1.25M"},
      {-5000, 2500, "$-5k"},
      {-7500, 2500, "$-7.5k"},
      {0.05, 0.01, "$0.05"},
      {0.3, 0.1, "$0.3"},
      {2.5e9, 5e8, "$2.5B"},
      {4e12, 1e12, "$4T"},
      {750, 250, "$750"},
      {1000, 250, "$1k"},
      {1500, 500, "$1.5k"},
      // Too fine or too large for a unit and nine decimals: powers of ten.
      {2.5e-201, 5e-202, "$2.5e-201"},
      {1e-200, 5e-202, "$1e-200"},
      {-4e-12, 2e-12, "$-4e-12"},
      {1.55e308, 5e306, "$1.55e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MoneyLabel(c.value, c.step), c.label);
  }
}

}  // namespace
}  // namespace kestrum::chart
