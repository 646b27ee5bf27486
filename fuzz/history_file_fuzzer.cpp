// Feeds arbitrary bytes to the history file reader as a file's text, and
// checks that what it takes is a history the engine can run: 12 to 1000
// rows of consecutive years, finite figures within their limits. A taken
// history is swept for the calculator's shortest horizon, so that the
// engine meets every history the reader lets through.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/start_year_sweep.h"
#include "model/history_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "history_file_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kestrum::HistoryRead read = kestrum::ParseHistoryCsv(text, "fuzz.csv");
  if (const auto* refusal = std::get_if<kestrum::HistoryRefusal>(&read)) {
    Check(refusal->message.rfind("fuzz.csv", 0) == 0, "a refusal that does not name the file");
    Check(refusal->message.find('\n') == std::string_view::npos, "a refusal of more than a line");
    return 0;
  }
  const kestrum::MarketHistory& h = std::get<kestrum::MarketHistory>(read);
  Check(h.YearCount() >= kestrum::kMinHistoryRows && h.YearCount() <= kestrum::kMaxHistoryRows,
        "a history of too few or too many rows");
  Check(h.FirstYear() >= 1 && h.LastYear() <= 9999, "a year outside 1 to 9999");
  for (int i = 0; i < h.YearCount(); ++i) {
    Check(std::isfinite(h.StockPrice(i)) && h.StockPrice(i) > 0, "a price not above 0");
    Check(std::isfinite(h.ConsumerPrice(i)) && h.ConsumerPrice(i) > 0, "a cpi not above 0");
    Check(std::isfinite(h.Dividend(i)) && h.Dividend(i) >= 0, "a negative dividend");
    Check(std::isfinite(h.OneYearRate(i)) && h.OneYearRate(i) > -100, "a rate of -100 or less");
  }
  std::vector<kestrum::PathOutcome> outcomes;
  const std::int32_t survival = kestrum::SweepStartYears(h,
                                                         {.initialFunds = 1000,
                                                          .bondYears = 2,
                                                          .annualExpenses = 50,
                                                          .useMargin = true,
                                                          .marginPremium = 2,
                                                          .replenishBonds = true,
                                                          .repayMargin = true},
                                                         0, 10, outcomes);
  Check(static_cast<int>(outcomes.size()) == h.YearCount() - 11, "not every start year swept");
  Check(survival >= 0 && survival <= 100, "a survival outside 0 to 100");
  return 0;
}
