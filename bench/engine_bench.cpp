// One recalculation's engine work: the five sweeps of 10 to 50 years from
// 1871 that every accepted keystroke runs, with the calculator's starting
// plan, by the vectorized sweep and by the plain reference (SimulatePath
// per start year), for both sell triggers and both built-in histories, and
// the speed-up of one over the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/market_history.h"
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

using Sweep = std::int32_t (*)(const kestrum::MarketHistory&, double, double, double, std::int32_t,
                               std::int32_t, bool, double, bool, bool, bool,
                               std::vector<kestrum::PathOutcome>&);

void Recalculation(benchmark::State& state, const kestrum::MarketHistory* history, Sweep sweep,
                   bool sellAtHigh) {
  std::vector<kestrum::PathOutcome> outcomes;
  outcomes.reserve(static_cast<std::size_t>(history->YearCount()));
  std::int32_t survivalSum = 0;
  for (auto _ : state) {
    const double initialFunds = gInitialFunds;
    const double bondYears = gBondYears;
    const double annualExpenses = gAnnualExpenses;
    const double marginPremium = gMarginPremium;
    const std::int32_t earliestIndex = gEarliestIndex;
    const bool on = gSwitchesOn;
    for (std::int32_t horizon = 10; horizon <= 50; horizon += 10) {
      survivalSum += sweep(*history, initialFunds, bondYears, annualExpenses, earliestIndex,
                           horizon, on, marginPremium, on, on, sellAtHigh, outcomes);
      benchmark::DoNotOptimize(outcomes.data());
    }
  }
  gSink = survivalSum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kestrum::bench::RatioReporter reporter;
  // The default history keeps the benchmarks' plain names.
  const struct {
    const char* suffix;
    const kestrum::MarketHistory& history;
  } histories[] = {{"", kestrum::History1871To1998()},
                   {"/1871-2026", kestrum::History1871To2026()}};
  for (const auto& h : histories) {
    for (const bool sellAtHigh : {false, true}) {
      const std::string trigger = std::string(sellAtHigh ? "price-high" : "keep-pace") + h.suffix;
      const std::string vectorized = "Recalculation/vectorized/" + trigger;
      const std::string reference = "Recalculation/reference/" + trigger;
      benchmark::RegisterBenchmark(vectorized.c_str(), Recalculation, &h.history,
                                   &kestrum::SweepStartYears, sellAtHigh)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(reference.c_str(), Recalculation, &h.history,
                                   &kestrum::SweepStartYearsReference, sellAtHigh)
          ->Unit(benchmark::kMicrosecond);
      reporter.AddRatio(vectorized, reference);
    }
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
