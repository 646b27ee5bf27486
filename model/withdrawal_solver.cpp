/*
 * Walks the rate grid upwards and records, for each horizon, the last step that meets the survival
 * target and the first that misses it. Both public functions run the same scan and differ only in
 * the callback that turns a step into funds and expenses. Each step simulates the start years
 * once, reads the net worths at the horizons still open, and closes those that fall short. The
 * scan ends when no horizon is open or lastStep is done.
 */
#include "model/withdrawal_solver.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/consecutive_paths.h"
#include "engine/precondition.h"
#include "engine/start_year_sweep.h"
#include "model/path_plan.h"

namespace kestrum {
namespace {

// The funds and expenses that one step of a scan plays.
struct StepPlay {
  double initialFunds;
  double annualExpenses;
};

// playOfStep is called once per simulated step, in rising order, and its result replaces the
// plan's funds and expenses. The rest of the plan stays as the settings gave it.
template <typename PlayOfStep>
SafeRates ScanSteps(const MarketHistory& history, const CalculatorSettings& settings,
                    bool replenishBonds, bool repayMargin, std::int32_t targetPercent,
                    std::int32_t lastStep, PlayOfStep playOfStep) {
  KESTRUM_PRECONDITION(targetPercent >= 1 && targetPercent <= 100);
  KESTRUM_PRECONDITION(lastStep >= 1 && lastStep <= kRateSteps);
  KESTRUM_PRECONDITION(settings.m_earliestYear >= history.FirstYear());
  const int earliestIndex = history.YearToIndex(settings.m_earliestYear);
  SafeRates rates;
  bool scanning[kHorizonCount];
  for (int h = 0; h < kHorizonCount; ++h) {
    rates[h].years = kFirstHorizon + kHorizonStep * h;
    // A horizon without start years is never opened, so its steps stay 0 and no percentage is
    // taken of zero paths.
    rates[h].startYears = AdmissibleStartCount(history, earliestIndex, rates[h].years);
    scanning[h] = rates[h].startYears > 0;
  }
  // Each step sets the funds and expenses it plays.
  PathPlan plan = PathPlanOf(settings, replenishBonds, repayMargin);

  // Sized once for all horizons and the largest path count, then overwritten by each step.
  std::vector<double> netWorths(static_cast<std::size_t>(kHorizonCount) *
                                static_cast<std::size_t>(MaxConsecutivePaths(history)));
  // Steps are tried one by one, not by bisection, because safeStep also vouches for every lower
  // step.
  for (int step = 1; step <= lastStep; ++step) {
    // The horizons still scanning, shortest first: the shortest has the
    // most start years, and every start year runs to the longest it can end.
    int checkpoints[kHorizonCount];
    // Maps a packed row back to its horizon. If 20 years has closed first, this holds 0, 2, 3, 4,
    // and row 1 belongs to 30 years.
    int horizonOf[kHorizonCount];
    int count = 0;
    int pathCount = 0;
    for (int h = 0; h < kHorizonCount; ++h) {
      if (!scanning[h]) continue;
      checkpoints[count] = rates[h].years;
      horizonOf[count++] = h;
      pathCount = std::max(pathCount, static_cast<int>(rates[h].startYears));
    }
    if (count == 0) break;

    const StepPlay play = playOfStep(step);
    plan.initialFunds = play.initialFunds;
    plan.annualExpenses = play.annualExpenses;
    SimulateConsecutivePaths(
        history, plan, earliestIndex, pathCount, std::span<const int>(checkpoints, count),
        std::span<double>(netWorths.data(), static_cast<std::size_t>(count) * pathCount));

    for (int c = 0; c < count; ++c) {
      SafeRate& rate = rates[horizonOf[c]];
      // Counted by the sweep's rule; the order of the values does not
      // matter for a count, so they are not sorted.
      const double* finalValues = netWorths.data() + static_cast<std::size_t>(c) * pathCount;
      // Rows are pathCount apart, but a longer horizon may have fewer start years, so only the
      // first startYears values of its row count.
      const auto survivors = std::count_if(finalValues, finalValues + rate.startYears, Survives);
      const std::int32_t survival = SurvivalPercent(survivors, rate.startYears);
      if (survival >= targetPercent) {
        rate.safeStep = step;
        rate.safeSurvival = survival;
      } else {
        // Closing the horizon here leaves safeStep at the step just before, or at 0 when step 1
        // already fails.
        rate.nextStep = step;
        rate.nextSurvival = survival;
        scanning[horizonOf[c]] = false;
      }
    }
  }
  return rates;
}

}  // namespace

SafeRates SolveSafeRates(const MarketHistory& history, const CalculatorSettings& settings,
                         bool replenishBonds, bool repayMargin, std::int32_t targetPercent,
                         std::int32_t lastStep) {
  const double funds = settings.m_initialFunds;
  return ScanSteps(history, settings, replenishBonds, repayMargin, targetPercent, lastStep,
                   [funds](int step) {
                     return StepPlay{funds, ExpensesFromRate(funds, RateOfStep(step))};
                   });
}

SafeRates SolveFundsNeeded(const MarketHistory& history, const CalculatorSettings& settings,
                           bool replenishBonds, bool repayMargin, std::int32_t targetPercent,
                           std::int32_t lastStep) {
  const double expenses = settings.m_annualExpenses;
  // Step 1 has the smallest divisor and so the largest funds; if they are finite, those of every
  // later step are too.
  KESTRUM_PRECONDITION(std::isfinite(FundsOfStep(expenses, 1)));
  return ScanSteps(history, settings, replenishBonds, repayMargin, targetPercent, lastStep,
                   [expenses](int step) {
                     // With expenses of 40000, step 1 plays funds of 400000000 and step 400 plays
                     // 4000000 / 4 = 1000000.
                     return StepPlay{FundsOfStep(expenses, step), expenses};
                   });
}

}  // namespace kestrum
