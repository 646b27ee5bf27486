// Console output of Google Benchmark plus, at the end, how many times faster
// each benchmark ran than its reference: for every pair registered with
// AddRatio, the reference's time per iteration over the candidate's, both
// from this same run.
#pragma once

#include <benchmark/benchmark.h>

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
    ratios_.emplace_back(std::move(candidate), std::move(reference));
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Iterations only: with repetitions, the mean of them.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Timing& t = timings_[run.run_name.str()];
      t.total += run.GetAdjustedRealTime();
      ++t.count;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [candidate, reference] : ratios_) {
      const auto c = timings_.find(candidate);
      const auto r = timings_.find(reference);
      if (c == timings_.end() || r == timings_.end()) continue;
      const double candidateTime = c->second.total / c->second.count;
      const double referenceTime = r->second.total / r->second.count;
      std::printf("%-44s %8.2fx faster than %s\n", candidate.c_str(), referenceTime / candidateTime,
                  reference.c_str());
    }
  }

 private:
  struct Timing {
    double total = 0;
    int count = 0;
  };
  std::vector<std::pair<std::string, std::string>> ratios_;
  std::map<std::string, Timing> timings_;
};

}  // namespace kestrum::bench
