#include "model/withdrawal_solver.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "model/calculator_settings.h"
#include "model/result_column.h"
#include "tests/fixtures/settings.h"

namespace kestrum {
namespace {

// Every step is the double the rate field reads from its text k.kk.
TEST(RateOfStep, IsTheDecimalTextOfEveryStep) {
  for (int step = 1; step <= kRateSteps; ++step) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d.%02d", step / 100, step % 100);
    double parsed = 0;
    std::from_chars(text, text + length, parsed);
    ASSERT_EQ(RateOfStep(step), parsed) << text;
  }
  EXPECT_NE(RateOfStep(35), 35 * 0.01) << "k * 0.01 is one bit off at 0.35";
}

struct SolverPlan {
  const char* name;
  CalculatorSettings settings;
  bool replenishBonds;
  bool repayMargin;
};

using fixtures::Settings;

const SolverPlan kPlans[] = {
    {"starting plan", Settings(1000, 2, true, 2, 1871, false), true, true},
    {"price high, no repaying", Settings(100000, 3, true, 1.5, 1871, true), true, false},
    {"no margin from 1900", Settings(250000, 0, false, 2, 1900, false), false, true},
    {"from 1950, two horizons without start years", Settings(1000, 5, true, 4, 1950, true), true,
     true},
};

// How a plain scan plays step k: the funds kept and the expenses of the
// rate k.kk, as the rate field gives them, or the expenses kept and the
// funds of which they are that rate, as a person would type them in.
void PlayRateStep(CalculatorSettings& s, int step) {
  s.m_withdrawalRate = RateOfStep(step);
  s.m_annualExpenses = ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate);
}
void PlayFundsStep(CalculatorSettings& s, int step) {
  s.m_withdrawalRate = RateOfStep(step);
  s.m_initialFunds = (s.m_annualExpenses * 100) / (step / 100.0);
}

// The plain answer: the window's own survival text, step after step, for
// one horizon, until it falls short of the target.
SafeRate ScanResultColumn(const MarketHistory& history, const SolverPlan& plan, int years,
                          int target, void (*playStep)(CalculatorSettings&, int) = PlayRateStep) {
  SafeRate rate;
  rate.years = years;
  CalculatorSettings s = plan.settings;
  for (int step = 1; step <= kRateSteps; ++step) {
    playStep(s, step);
    const ResultColumn column =
        FormatResultColumn(history, s, years, plan.replenishBonds, plan.repayMargin);
    if (column[0].empty()) return rate;  // no start year
    const int survival = std::stoi(column[0]);
    if (survival < target) {
      rate.nextStep = step;
      rate.nextSurvival = survival;
      return rate;
    }
    rate.safeStep = step;
    rate.safeSurvival = survival;
  }
  return rate;
}

TEST(SolveSafeRates, AgreesWithAPlainScanOfTheResultsGrid) {
  for (const SolverPlan& plan : kPlans) {
    for (const int target : {100, 95, 90, 60}) {
      SCOPED_TRACE(std::string(plan.name) + ", target " + std::to_string(target));
      const SafeRates rates = SolveSafeRates(History1871To1998(), plan.settings,
                                             plan.replenishBonds, plan.repayMargin, target);
      for (int h = 0; h < kHorizonCount; ++h) {
        const int years = kFirstHorizon + kHorizonStep * h;
        SCOPED_TRACE(years);
        const SafeRate expected = ScanResultColumn(History1871To1998(), plan, years, target);
        EXPECT_EQ(rates[h].years, years);
        EXPECT_EQ(rates[h].safeStep, expected.safeStep);
        EXPECT_EQ(rates[h].safeSurvival, expected.safeSurvival);
        EXPECT_EQ(rates[h].nextStep, expected.nextStep);
        EXPECT_EQ(rates[h].nextSurvival, expected.nextSurvival);
        if (rates[h].startYears > 0) {
          EXPECT_EQ(rates[h].nextStep, rates[h].safeStep + 1);
        }
      }
    }
  }
}

// The expenses a funds scan keeps, beside each plan's own settings.
const double kExpenses[] = {50, 40000, 12345.67};

TEST(SolveFundsNeeded, AgreesWithAPlainScanOnBothHistoriesAndIsTheRatesStep) {
  for (const MarketHistory* history : {&History1871To1998(), &History1871To2026()}) {
    for (const SolverPlan& solverPlan : kPlans) {
      for (const double expenses : kExpenses) {
        for (const int target : {100, 90}) {
          SCOPED_TRACE(std::string(solverPlan.name) + ", expenses " + std::to_string(expenses) +
                       ", target " + std::to_string(target) + ", to " +
                       std::to_string(history->LastYear()));
          SolverPlan plan = solverPlan;
          plan.settings.m_annualExpenses = expenses;
          const SafeRates funds = SolveFundsNeeded(*history, plan.settings, plan.replenishBonds,
                                                   plan.repayMargin, target);
          const SafeRates rates = SolveSafeRates(*history, plan.settings, plan.replenishBonds,
                                                 plan.repayMargin, target);
          for (int h = 0; h < kHorizonCount; ++h) {
            SCOPED_TRACE(funds[h].years);
            const SafeRate expected =
                ScanResultColumn(*history, plan, funds[h].years, target, PlayFundsStep);
            EXPECT_EQ(funds[h].safeStep, expected.safeStep);
            EXPECT_EQ(funds[h].safeSurvival, expected.safeSurvival);
            EXPECT_EQ(funds[h].nextStep, expected.nextStep);
            EXPECT_EQ(funds[h].nextSurvival, expected.nextSurvival);
            // Survival depends on the expenses' share of the funds alone.
            EXPECT_EQ(funds[h].safeStep, rates[h].safeStep);
            EXPECT_EQ(funds[h].nextStep, rates[h].nextStep);
          }
        }
      }
    }
  }
}

// With other income and spending the funds no longer scale with the
// expenses, and the funds needed are a scan of their own: against the
// grid's survival, step by step, on both histories, a fee beside.
TEST(SolveFundsNeeded, WithFlowsAgreesWithAPlainScanOnBothHistories) {
  SolverPlan plan = kPlans[0];
  plan.settings.m_annualExpenses = 40000;
  plan.settings.m_flows = {Flow{15000, 6, std::nullopt, FlowGrowth::Prices, "pension"},
                           Flow{-6000, 1, 10, FlowGrowth::Fixed, "mortgage"}};
  plan.settings.m_feePercent = 0.5;
  for (const MarketHistory* history : {&History1871To1998(), &History1871To2026()}) {
    for (const int target : {100, 90}) {
      SCOPED_TRACE("target " + std::to_string(target) + ", to " +
                   std::to_string(history->LastYear()));
      const SafeRates funds =
          SolveFundsNeeded(*history, plan.settings, plan.replenishBonds, plan.repayMargin, target);
      for (int h = 0; h < kHorizonCount; ++h) {
        SCOPED_TRACE(funds[h].years);
        const SafeRate expected =
            ScanResultColumn(*history, plan, funds[h].years, target, PlayFundsStep);
        EXPECT_EQ(funds[h].safeStep, expected.safeStep);
        EXPECT_EQ(funds[h].safeSurvival, expected.safeSurvival);
        EXPECT_EQ(funds[h].nextStep, expected.nextStep);
        EXPECT_EQ(funds[h].nextSurvival, expected.nextSurvival);
      }
    }
  }
}

TEST(FundsOfStep, IsTheFundsOfWhichTheExpensesAreTheRate) {
  EXPECT_EQ(FundsOfStep(40000, 400), 1000000.0);
  EXPECT_EQ(FundsOfStep(50, kRateSteps), 50.0);
  EXPECT_EQ(FundsOfStep(40000, 1), 400000000.0);
  // The rate the funds' field then shows is the step's own.
  for (const int step : {1, 35, 339, 712, 9999}) {
    EXPECT_EQ(RateFromExpenses(12345.67, FundsOfStep(12345.67, step)), RateOfStep(step)) << step;
  }
}

TEST(SolveSafeRates, HorizonsWithoutStartYearsScanNothing) {
  const SolverPlan& plan = kPlans[3];  // from 1950: 40 years has 8, 50 none
  const SafeRates rates = SolveSafeRates(History1871To1998(), plan.settings, true, true, 100);
  EXPECT_EQ(rates[3].startYears, 8);
  EXPECT_EQ(rates[4].startYears, 0);
  EXPECT_EQ(rates[4].safeStep, 0);
  EXPECT_EQ(rates[4].nextStep, 0);

  CalculatorSettings late = plan.settings;
  late.m_earliestYear = 1988;
  for (const SafeRate& rate : SolveSafeRates(History1871To1998(), late, true, true, 100)) {
    EXPECT_EQ(rate.startYears, 0) << rate.years;
    EXPECT_EQ(rate.safeStep, 0) << rate.years;
    EXPECT_EQ(rate.nextStep, 0) << rate.years;
  }
}

// A scan that reaches its last step without falling short says so with no
// next step, and a horizon keeps the survival of that last step.
TEST(SolveSafeRates, AScanThatNeverFailsStopsAtItsLastStep) {
  const SolverPlan& plan = kPlans[0];
  const SafeRates full = SolveSafeRates(History1871To1998(), plan.settings, true, true, 100);
  const int lastStep = full[0].safeStep;  // ten years survive every step up to here
  ASSERT_GT(lastStep, 1);
  const SafeRates cut =
      SolveSafeRates(History1871To1998(), plan.settings, true, true, 100, lastStep);
  EXPECT_EQ(cut[0].safeStep, lastStep);
  EXPECT_EQ(cut[0].safeSurvival, full[0].safeSurvival);
  EXPECT_EQ(cut[0].nextStep, 0);
  for (int h = 1; h < kHorizonCount; ++h) {
    EXPECT_EQ(cut[h].safeStep, full[h].safeStep) << cut[h].years;
    EXPECT_EQ(cut[h].nextStep, full[h].nextStep) << cut[h].years;
  }
}

// The lower the target, the higher the safe rate, never lower.
TEST(SolveSafeRates, ALowerTargetNeverLowersTheRate) {
  const SolverPlan& plan = kPlans[0];
  SafeRates previous = SolveSafeRates(History1871To1998(), plan.settings, true, true, 100);
  for (int target = 99; target >= 50; target -= 7) {
    const SafeRates rates = SolveSafeRates(History1871To1998(), plan.settings, true, true, target);
    for (int h = 0; h < kHorizonCount; ++h) {
      EXPECT_GE(rates[h].safeStep, previous[h].safeStep) << target << " " << rates[h].years;
    }
    previous = rates;
  }
}

// The safe rates of the starting plan, which a separate model of the
// yearly rules also gives, and the same at every size of the funds: the
// rates are shares of the funds, and the rules compare money with money.
TEST(SolveSafeRates, TheStartingPlanAtEverySize) {
  struct Target {
    std::int32_t percent;
    std::array<std::int32_t, kHorizonCount> safeSteps;
  };
  const Target kTargets[] = {
      {100, {712, 383, 339, 387, 387}},
      {95, {779, 470, 435, 458, 444}},
      {90, {844, 514, 477, 491, 484}},
  };
  for (double funds : {1000.0, 3000.0, 100000.0, 777777.0, 1000000.0}) {
    const CalculatorSettings plan = Settings(funds, 2, true, 2, 1871, false);
    for (const Target& target : kTargets) {
      SCOPED_TRACE("funds " + std::to_string(funds) + ", target " + std::to_string(target.percent));
      const SafeRates rates = SolveSafeRates(History1871To1998(), plan, true, true, target.percent);
      for (int h = 0; h < kHorizonCount; ++h) {
        EXPECT_EQ(rates[h].safeStep, target.safeSteps[h]) << rates[h].years << " years";
      }
    }
  }
}

TEST(SolveSafeRatesDeathTest, AnEarliestYearBeforeTheHistoryOrABadTargetStops) {
  CalculatorSettings settings;
  settings.m_earliestYear = 1870;
  EXPECT_DEATH_IF_SUPPORTED(SolveSafeRates(History1871To1998(), settings, true, true, 100),
                            "precondition failed: settings.m_earliestYear >= history.FirstYear");
  settings.m_earliestYear = 1871;
  EXPECT_DEATH_IF_SUPPORTED(SolveSafeRates(History1871To1998(), settings, true, true, 0),
                            "targetPercent");
  EXPECT_DEATH_IF_SUPPORTED(
      SolveSafeRates(History1871To1998(), settings, true, true, 100, kRateSteps + 1), "lastStep");
  settings.m_annualExpenses = 1e305;  // the first step's funds are past the largest double
  EXPECT_DEATH_IF_SUPPORTED(SolveFundsNeeded(History1871To1998(), settings, true, true, 100),
                            "isfinite");
}

}  // namespace
}  // namespace kestrum
