// kestrum-cli solve's work for the calculator's starting plan: the highest
// safe withdrawal rate of every horizon at a target survival, by the solver
// (vectorized paths shared among the horizons) and by the same scan on the
// plain sweep (SweepStartYearsReference per horizon and rate), and the
// speed-up of one over the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/market_history.h"
#include "engine/start_year_sweep.h"
#include "machine_context.h"
#include "model/calculator_settings.h"
#include "model/path_plan.h"
#include "model/withdrawal_solver.h"
#include "ratio_reporter.h"

namespace {

// Read through volatile each iteration, so nothing of the plan is folded.
volatile double gInitialFunds = 1000;
volatile std::int32_t gSink;

kestrum::CalculatorSettings StartingSettings() {
  kestrum::CalculatorSettings s;
  s.m_initialFunds = gInitialFunds;
  return s;
}

// The scan the solver makes, done plainly: each horizon on its own, one
// plain sweep per rate, up to its first rate that falls short.
std::int32_t ScanWithPlainSweeps(const kestrum::CalculatorSettings& s, std::int32_t target,
                                 std::vector<kestrum::PathOutcome>& outcomes) {
  std::int32_t safeSteps = 0;
  kestrum::PathPlan plan = kestrum::PathPlanOf(s, true, true);
  for (std::int32_t years = 10; years <= 50; years += 10) {
    for (std::int32_t step = 1; step <= kestrum::kRateSteps; ++step) {
      plan.annualExpenses = kestrum::ExpensesFromRate(s.m_initialFunds, kestrum::RateOfStep(step));
      const std::int32_t survival = kestrum::SweepStartYearsReference(
          kestrum::History1871To1998(), plan,
          kestrum::History1871To1998().YearToIndex(s.m_earliestYear), years, outcomes);
      if (outcomes.empty() || survival < target) break;
      safeSteps += step;
    }
  }
  return safeSteps;
}

void Solve(benchmark::State& state, std::int32_t target) {
  std::int32_t sum = 0;
  for (auto _ : state) {
    const kestrum::SafeRates rates = kestrum::SolveSafeRates(
        kestrum::History1871To1998(), StartingSettings(), true, true, target);
    for (const kestrum::SafeRate& r : rates) sum += r.safeStep;
  }
  gSink = sum;
}

void PlainScan(benchmark::State& state, std::int32_t target) {
  std::vector<kestrum::PathOutcome> outcomes;
  outcomes.reserve(static_cast<std::size_t>(kestrum::History1871To1998().YearCount()));
  std::int32_t sum = 0;
  for (auto _ : state) sum += ScanWithPlainSweeps(StartingSettings(), target, outcomes);
  gSink = sum;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kestrum::bench::AddMachineContext();
  kestrum::bench::RatioReporter reporter;
  for (const std::int32_t target : {100, 95, 90}) {
    const std::string solver = "Solve/solver/target-" + std::to_string(target);
    const std::string plain = "Solve/plain-scan/target-" + std::to_string(target);
    benchmark::RegisterBenchmark(solver.c_str(), Solve, target)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(plain.c_str(), PlainScan, target)->Unit(benchmark::kMillisecond);
    reporter.AddRatio(solver, plain);
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
