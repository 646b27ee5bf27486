// The planner's two questions, for each horizon: the highest withdrawal
// rate a plan's funds survive, and the smallest funds its expenses need.
// Both scan the rate grid in steps of 0.01% (the rates a person types,
// k.kk) from the lowest step up to the first whose survival falls short of
// a target; the rate's scan keeps the funds and gives each step its
// expenses by the calculator's rate rule, the funds' scan keeps the
// expenses and gives each step the funds of which they are that rate.
// Every other setting is the plan's own.
#pragma once

#include <array>
#include <cstdint>

#include "model/calculator_settings.h"
#include "model/result_column.h"

namespace kestrum {

// The grid's steps: 1 is 0.01%, kRateSteps is 100.00%.
inline constexpr int kRateSteps = 10000;

// Step k is the rate k.kk percent as the double nearest that decimal, the
// value the rate field reads from the text "k.kk". The division is exact
// and rounds once, so it gives that double; k * 0.01 would not always.
constexpr double RateOfStep(int step) { return step / 100.0; }

// Step k read from the expenses' side: the funds of which the expenses
// are k.kk percent. Written as (expenses x 100) / (k / 100.0) so that the
// funds of a step are the same double wherever they are worked out.
constexpr double FundsOfStep(double annualExpenses, int step) {
  return (annualExpenses * 100) / RateOfStep(step);
}

// One horizon's answer, in grid steps.
struct SafeRate {
  std::int32_t years = 0;
  std::int32_t startYears = 0;  // 0: no admissible start year, nothing scanned
  // The highest step whose survival, and that of every lower step, is at
  // least the target; 0 when the first step already falls short.
  std::int32_t safeStep = 0;
  std::int32_t safeSurvival = 0;  // at safeStep, when there is one
  // The first step that falls short, safeStep + 1; 0 when none does up to
  // the last step (100.00%), where the scan stops.
  std::int32_t nextStep = 0;
  std::int32_t nextSurvival = 0;  // at nextStep, when there is one
};

using SafeRates = std::array<SafeRate, kHorizonCount>;

// Scans every horizon of 10 to 50 years up to lastStep (100.00% unless
// told otherwise). Survival is the sweep's (SweepStartYears) to the last
// bit, but a horizon stops at its first failing step, and one run of each
// start year serves all the horizons still scanning, since a path's years
// do not depend on where it ends. Preconditions, checked in every build:
// targetPercent from 1 to 100, lastStep from 1 to kRateSteps, the earliest
// year the history's first year or later.
SafeRates SolveSafeRates(const MarketHistory& history, const CalculatorSettings& settings,
                         bool replenishBonds, bool repayMargin, std::int32_t targetPercent,
                         std::int32_t lastStep = kRateSteps);

// The smallest funds that last: the same scan with the plan's expenses
// fixed and step k's funds FundsOfStep(expenses, k), from the largest
// funds (k = 1) down, so that safeStep is the step of the funds needed and
// nextStep that of the first smaller funds that fall short. Without other
// income or spending a plan's survival depends on the expenses' share of
// the funds alone, and this is the step SolveSafeRates finds. The same
// preconditions, and the funds of the first step finite.
SafeRates SolveFundsNeeded(const MarketHistory& history, const CalculatorSettings& settings,
                           bool replenishBonds, bool repayMargin, std::int32_t targetPercent,
                           std::int32_t lastStep = kRateSteps);

}  // namespace kestrum
