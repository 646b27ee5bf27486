// One recalculation's engine work: the five sweeps of 10 to 50 years from
// 1871 that every accepted keystroke runs, with the calculator's starting
// plan, by the vectorized sweep and by the plain reference (SimulatePath
// per start year), for both sell triggers, and the speed-up of one over the
// other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/start_year_sweep.h"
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

using Sweep = std::int32_t (*)(double, double, double, std::int32_t, std::int32_t, bool, double,
                               bool, bool, bool, std::vector<kestrum::PathOutcome>&);

void Recalculation(benchmark::State& state, Sweep sweep, bool sellAtHigh) {
  std::vector<kestrum::PathOutcome> outcomes;
  outcomes.reserve(kestrum::kDataYearCount);
  std::int32_t survivalSum = 0;
  for (auto _ : state) {
    const double initialFunds = gInitialFunds;
    const double bondYears = gBondYears;
    const double annualExpenses = gAnnualExpenses;
    const double marginPremium = gMarginPremium;
    const std::int32_t earliestIndex = gEarliestIndex;
    const bool on = gSwitchesOn;
    for (std::int32_t horizon = 10; horizon <= 50; horizon += 10) {
      survivalSum += sweep(initialFunds, bondYears, annualExpenses, earliestIndex, horizon, on,
                           marginPremium, on, on, sellAtHigh, outcomes);
      benchmark::DoNotOptimize(outcomes.data());
    }
  }
  gSink = survivalSum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kestrum::bench::RatioReporter reporter;
  for (const bool sellAtHigh : {false, true}) {
    const std::string trigger = sellAtHigh ? "price-high" : "keep-pace";
    const std::string vectorized = "Recalculation/vectorized/" + trigger;
    const std::string reference = "Recalculation/reference/" + trigger;
    benchmark::RegisterBenchmark(vectorized.c_str(), Recalculation, &kestrum::SweepStartYears,
                                 sellAtHigh)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(reference.c_str(), Recalculation,
                                 &kestrum::SweepStartYearsReference, sellAtHigh)
        ->Unit(benchmark::kMicrosecond);
    reporter.AddRatio(vectorized, reference);
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
