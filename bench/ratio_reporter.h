// Console output of Google Benchmark plus, at the end, how many times faster
// each benchmark ran than its reference: for every pair registered with
// AddRatio, the reference's time per iteration over the candidate's, both
// from this same run; for a pair registered with AddCost, how many times
// the reference's time the candidate took. With --benchmark_repetitions each side counts its
// fastest repetition, the one least disturbed by other work on the machine;
// with --benchmark_report_aggregates_only, its median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void AddRatio(std::string candidate, std::string reference) {
    ratios_.push_back({std::move(candidate), std::move(reference), false});
  }
  void AddCost(std::string candidate, std::string reference) {
    ratios_.push_back({std::move(candidate), std::move(reference), true});
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const double time = run.GetAdjustedRealTime();
      // By the name registered, without what the runner appends to it
      // ("/iterations:20/manual_time").
      const auto [it, added] = fastest_.emplace(run.run_name.function_name, time);
      if (!added) it->second = std::min(it->second, time);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Pair& pair : ratios_) {
      const auto c = fastest_.find(pair.candidate);
      const auto r = fastest_.find(pair.reference);
      if (c == fastest_.end() || r == fastest_.end()) continue;
      if (pair.cost) {
        std::printf("%-44s %8.2fx the time of %s\n", pair.candidate.c_str(), c->second / r->second,
                    pair.reference.c_str());
      } else {
        std::printf("%-44s %8.2fx faster than %s\n", pair.candidate.c_str(), r->second / c->second,
                    pair.reference.c_str());
      }
    }
  }

 private:
  struct Pair {
    std::string candidate;
    std::string reference;
    bool cost;
  };
  std::vector<Pair> ratios_;
  std::map<std::string, double> fastest_;  // time per iteration, by name
};

}  // namespace kestrum::bench
