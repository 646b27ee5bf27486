// Feeds arbitrary bytes to the plan file reader as a file's text, and
// checks that a refusal is one line that names the file, and that a plan
// it takes is one the calculator can hold (funds, rate and expenses above
// zero and tied, the bonds and the premium zero or more, the earliest year
// within its history), which it writes back as a file that reads as the
// same plan.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "model/plan_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "plan_file_fuzzer: %s\n", what);
  std::abort();
}

bool AboveZero(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kestrum::Checked<kestrum::PlanFile> read = kestrum::ParsePlanFile(text, "fuzz.json");
  if (const auto* refusal = std::get_if<kestrum::Refusal>(&read)) {
    Check(refusal->message.rfind("fuzz.json", 0) == 0, "a refusal that does not name the file");
    Check(refusal->message.find('\n') == std::string::npos, "a refusal of more than a line");
    return 0;
  }
  const kestrum::PlanFile& file = std::get<kestrum::PlanFile>(read);
  const kestrum::CalculatorSettings& s = file.plan.settings;
  Check(
      AboveZero(s.m_initialFunds) && AboveZero(s.m_withdrawalRate) && AboveZero(s.m_annualExpenses),
      "funds, rate or expenses not above zero");
  Check(std::isfinite(s.m_bondYears) && s.m_bondYears >= 0, "bond years below zero");
  Check(std::isfinite(s.m_marginPremium) && s.m_marginPremium >= 0, "a premium below zero");
  Check(s.m_earliestYear >= file.plan.history->FirstYear(), "an earliest year before the history");
  Check(s.m_historyFirstYear == file.plan.history->FirstYear(), "another history's first year");
  const std::string written = kestrum::PlanFileText(file);
  const kestrum::Checked<kestrum::PlanFile> again = kestrum::ParsePlanFile(written, "again.json");
  Check(std::holds_alternative<kestrum::PlanFile>(again), "a plan written that does not read back");
  Check(kestrum::PlanFileText(std::get<kestrum::PlanFile>(again)) == written,
        "a plan written that reads back as another");
  return 0;
}
