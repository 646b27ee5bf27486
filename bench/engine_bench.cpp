// One recalculation's engine work: the five sweeps of 10 to 50 years that
// every accepted keystroke runs, with the calculator's starting plan.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/start_year_sweep.h"

namespace {

void BM_Recalculation(benchmark::State& state) {
  double initialFunds = 1000;
  double bondYears = 2;
  double annualExpenses = 50;
  double marginPremium = 2;
  int earliestIndex = 0;
  bool sellAtHigh = state.range(0) != 0;
  std::vector<kestrum::PathOutcome> outcomes;
  for (auto _ : state) {
    // Opaque inputs: the compiler may not fold the plan into the loop.
    benchmark::DoNotOptimize(initialFunds);
    benchmark::DoNotOptimize(annualExpenses);
    benchmark::DoNotOptimize(earliestIndex);
    benchmark::DoNotOptimize(sellAtHigh);
    for (int horizon = 10; horizon <= 50; horizon += 10) {
      int survival =
          kestrum::SweepStartYears(initialFunds, bondYears, annualExpenses, earliestIndex, horizon,
                                   true, marginPremium, true, true, sellAtHigh, outcomes);
      benchmark::DoNotOptimize(survival);
      benchmark::DoNotOptimize(outcomes.data());
    }
  }
  state.SetLabel(sellAtHigh ? "price-high" : "keep-pace");
}
BENCHMARK(BM_Recalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
