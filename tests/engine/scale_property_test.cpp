// Every amount of a path is money and every rule compares money with money,
// so a plan and the same plan at another size must give the same survival
// and final values in proportion. Factors that are not powers of two change
// every rounding, so a rule whose outcome hangs on a last-bit tie shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/market_series.h"
#include "engine/start_year_sweep.h"

namespace kestrum {
namespace {

struct RandomPlan {
  double initialFunds;
  double bondYears;
  double annualExpenses;
  int earliestIndex;
  bool useMargin;
  double marginPremium;
  bool replenishBonds;
  bool repayMargin;
  bool sellAtHigh;
};

RandomPlan DrawPlan(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> funds(100, 1e7);
  std::uniform_real_distribution<double> rate(0.5, 15);
  std::uniform_int_distribution<int> wholeYears(0, 10);
  std::uniform_real_distribution<double> anyYears(0, 10);
  std::uniform_real_distribution<double> premium(0, 6);
  std::uniform_int_distribution<int> earliest(0, 60);
  std::bernoulli_distribution coin(0.5);
  RandomPlan p;
  p.initialFunds = std::round(funds(rng));
  p.annualExpenses = std::round(p.initialFunds * rate(rng)) * 0.01;
  p.bondYears = coin(rng) ? wholeYears(rng) : anyYears(rng);
  p.earliestIndex = coin(rng) ? 0 : earliest(rng);
  // Margin on most plans: the rules that interact are the margin ones.
  p.useMargin = !std::bernoulli_distribution(0.2)(rng);
  p.marginPremium = coin(rng) ? 2 : premium(rng);
  p.replenishBonds = coin(rng);
  p.repayMargin = coin(rng);
  p.sellAtHigh = coin(rng);
  return p;
}

std::int32_t Sweep(const RandomPlan& p, double scale, int horizon,
                   std::vector<PathOutcome>& outcomes) {
  const PathPlan plan{.initialFunds = p.initialFunds * scale,
                      .bondYears = p.bondYears,
                      .annualExpenses = p.annualExpenses * scale,
                      .useMargin = p.useMargin,
                      .marginPremium = p.marginPremium,
                      .replenishBonds = p.replenishBonds,
                      .repayMargin = p.repayMargin,
                      .sellAtHigh = p.sellAtHigh};
  const std::int32_t survival =
      SweepStartYears(History1871To1998(), plan, p.earliestIndex, horizon, outcomes);
  std::sort(outcomes.begin(), outcomes.end(),
            [](const PathOutcome& a, const PathOutcome& b) { return a.startYear < b.startYear; });
  return survival;
}

TEST(ScaleProperty, SurvivalAndFinalValuesFollowTheSizeOfThePlan) {
  const double kScales[] = {3, 10, 1234.5, 1e6 / 7};
  std::mt19937_64 rng(20261223);
  std::vector<PathOutcome> base;
  std::vector<PathOutcome> scaled;
  int mismatches = 0;
  for (int n = 0; n < 300 && mismatches < 5; ++n) {
    const RandomPlan p = DrawPlan(rng);
    for (int horizon = 10; horizon <= 50; horizon += 10) {
      const std::int32_t survival = Sweep(p, 1, horizon, base);
      for (double scale : kScales) {
        SCOPED_TRACE("plan " + std::to_string(n) + ": funds " + std::to_string(p.initialFunds) +
                     ", expenses " + std::to_string(p.annualExpenses) + ", bond years " +
                     std::to_string(p.bondYears) + ", " + std::to_string(horizon) +
                     " years, scaled by " + std::to_string(scale));
        const std::int32_t scaledSurvival = Sweep(p, scale, horizon, scaled);
        if (scaledSurvival != survival) ++mismatches;
        EXPECT_EQ(scaledSurvival, survival);
        ASSERT_EQ(scaled.size(), base.size());
        // Relative to the plan's size: a final value near zero is the
        // difference of large balances and carries their rounding.
        const double tolerance = 1e-9 * p.initialFunds * scale;
        for (std::size_t i = 0; i < base.size(); ++i) {
          const double expected = base[i].finalValue * scale;
          const double allowed = std::max(tolerance, 1e-9 * std::fabs(expected));
          if (std::fabs(scaled[i].finalValue - expected) > allowed) ++mismatches;
          EXPECT_NEAR(scaled[i].finalValue, expected, allowed)
              << "start year " << base[i].startYear;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestrum
