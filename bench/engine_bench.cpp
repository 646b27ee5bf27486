// One recalculation's engine work: the five horizons of 10 to 50 years
// from 1871 that every accepted keystroke sweeps, with the calculator's
// starting plan, by the vectorized sweep (one run of the start years for
// all five, SweepHorizons) and by the plain reference (SimulatePath per
// start year and horizon), for both sell triggers and both built-in
// histories, and the speed-up of one over the other. Each side sorts its
// five lists. The same again for the plan with three flows (income from
// year 8 with prices, spending in years 1 to 12 fixed, income from year 5
// fixed then with prices) and a fee of 0.2%.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/horizon_sweep.h"
#include "engine/market_history.h"
#include "engine/start_year_sweep.h"
#include "machine_context.h"
#include "ratio_reporter.h"

namespace {

// The starting plan, read through volatile in every iteration so that the
// compiler can fold nothing of it into the loop. (benchmark::DoNotOptimize
// on a double lvalue is no substitute: with GCC 12 at -O3 its "+m,r"
// constraint has passed a stale stack slot instead of the value.)
volatile double gInitialFunds = 1000;
volatile double gBondYears = 2;
volatile double gAnnualExpenses = 50;
volatile double gMarginPremium = 2;
volatile std::int32_t gEarliestIndex = 0;
volatile bool gSwitchesOn = true;
volatile std::int32_t gSink;

constexpr std::int32_t kHorizons[] = {10, 20, 30, 40, 50};

// The plan's flows and fee, set once: they are read as the plan's other
// fields are, through the plan value.
void AddFlows(kestrum::PathPlan& plan) {
  using kestrum::FlowGrowth;
  plan.flows = {{.amount = 20, .firstYear = 8, .growth = FlowGrowth::Prices},
                {.amount = -10, .firstYear = 1, .lastYear = 12, .growth = FlowGrowth::Fixed},
                {.amount = 15, .firstYear = 5, .growth = FlowGrowth::FixedThenPrices}};
  plan.feePercent = 0.2;
}

// Reads the plan afresh into the fields of one plan value.
void ReadPlan(bool sellAtHigh, kestrum::PathPlan& plan) {
  plan.initialFunds = gInitialFunds;
  plan.bondYears = gBondYears;
  plan.annualExpenses = gAnnualExpenses;
  plan.marginPremium = gMarginPremium;
  plan.useMargin = plan.replenishBonds = plan.repayMargin = gSwitchesOn;
  plan.sellAtHigh = sellAtHigh;
}

void Vectorized(benchmark::State& state, const kestrum::MarketHistory* history, bool sellAtHigh,
                bool flows) {
  std::array<kestrum::HorizonOutcomes, std::size(kHorizons)> horizons;
  kestrum::PathPlan plan;
  if (flows) AddFlows(plan);
  std::int32_t survivalSum = 0;
  for (auto _ : state) {
    ReadPlan(sellAtHigh, plan);
    for (std::size_t h = 0; h < horizons.size(); ++h) horizons[h].horizon = kHorizons[h];
    kestrum::SweepHorizons(*history, plan, gEarliestIndex, horizons);
    for (const kestrum::HorizonOutcomes& h : horizons) {
      survivalSum += h.survivalPercent;
      benchmark::DoNotOptimize(h.outcomes.data());
    }
  }
  gSink = survivalSum;
}

void Reference(benchmark::State& state, const kestrum::MarketHistory* history, bool sellAtHigh,
               bool flows) {
  std::vector<kestrum::PathOutcome> outcomes;
  outcomes.reserve(static_cast<std::size_t>(history->YearCount()));
  kestrum::PathPlan plan;
  if (flows) AddFlows(plan);
  std::int32_t survivalSum = 0;
  for (auto _ : state) {
    ReadPlan(sellAtHigh, plan);
    const std::int32_t earliestIndex = gEarliestIndex;
    for (const std::int32_t horizon : kHorizons) {
      survivalSum +=
          kestrum::SweepStartYearsReference(*history, plan, earliestIndex, horizon, outcomes);
      benchmark::DoNotOptimize(outcomes.data());
    }
  }
  gSink = survivalSum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kestrum::bench::AddMachineContext();
  kestrum::bench::RatioReporter reporter;
  // The default history keeps the benchmarks' plain names.
  const struct {
    const char* suffix;
    const kestrum::MarketHistory& history;
  } histories[] = {{"", kestrum::History1871To1998()},
                   {"/1871-2026", kestrum::History1871To2026()}};
  for (const bool flows : {false, true}) {
    for (const auto& h : histories) {
      for (const bool sellAtHigh : {false, true}) {
        const std::string trigger = std::string(sellAtHigh ? "price-high" : "keep-pace") + h.suffix;
        const std::string kind = flows ? "-flows-fee/" : "/";
        const std::string vectorized = "Recalculation/vectorized" + kind + trigger;
        const std::string reference = "Recalculation/reference" + kind + trigger;
        benchmark::RegisterBenchmark(vectorized.c_str(), Vectorized, &h.history, sellAtHigh, flows)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(reference.c_str(), Reference, &h.history, sellAtHigh, flows)
            ->Unit(benchmark::kMicrosecond);
        reporter.AddRatio(vectorized, reference);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
