// Round ticks and their short money labels, over ranges from cents to
// billions and below zero.
#include "chart/chart_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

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

// The last two entries have equal ends, so even a range of no width has to produce at least two
// ticks.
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
  // In the "both ways" case the span of 3.1e308 is itself past the largest double, so high - low
  // overflows although both ends are finite.
  const struct {
    const char* name;
    double low, high;
  } kHuge[] = {{"up to 1.7e308", 0, 1.7e308},
               {"from -1.7e308", -1.7e308, 0},
               {"both ways", -1.5e308, 1.6e308},
               {"the largest double", 0, std::numeric_limits<double>::max()}};
  for (const auto& r : kHuge) {
    SCOPED_TRACE(r.name);
    const AxisTicks ticks = RoundTicks(r.low, r.high, 6);
    ASSERT_GE(ticks.values.size(), 2u);
    EXPECT_TRUE(std::isfinite(ticks.step));
    EXPECT_LE(ticks.values.front(), r.low);
    // For the largest double this leaves one possible last tick, that double itself, since the
    // tick must also be finite.
    EXPECT_GE(ticks.values.back(), r.high);
    for (const double v : ticks.values) {
      EXPECT_TRUE(std::isfinite(v)) << v;
      EXPECT_EQ(MoneyLabel(v, ticks.step).find("inf"), std::string::npos)
          << MoneyLabel(v, ticks.step);
    }
  }
}

TEST(MoneyLabel, ShortAndExactToTheStep) {
  struct Case {
    double value, step;
    const char* label;
  };
  // The step decides how many decimals are needed and trailing zeros are dropped: at a step of
  // 250000, 1.25e6 reads "$1.25M" and 1e6 reads "$1M". The unit follows the value, so at a step of
  // 250, 750 stays "$750" and 1000 turns into "$1k".
  const Case cases[] = {
      {0, 5000, "$0"},       {10000, 5000, "$10k"},   {250000, 50000, "$250k"},
      {1.2e6, 2e5, "$1.2M"}, {1e6, 250000, "$1M"},    {1.25e6, 250000, "$1.25M"},
      {-5000, 2500, "-$5k"}, {-7500, 2500, "-$7.5k"}, {0.05, 0.01, "$0.05"},
      {0.3, 0.1, "$0.3"},    {2.5e9, 5e8, "$2.5B"},   {4e12, 1e12, "$4T"},
      {750, 250, "$750"},    {1000, 250, "$1k"},      {1500, 500, "$1.5k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MoneyLabel(c.value, c.step), c.label);
  }
}

}  // namespace
}  // namespace kestrum::chart
