// Feeds arbitrary field texts, keystrokes, lock states and clicks through
// the windowless calculator, recalculating the grid as the window does, and
// checks after every change that the tied values still agree, that nothing
// rejected left a trace, that every text fits FormatText's buffer, and
// that every field shows the value in use unless it is marked as refused:
// a person's text is read whole or refused whole, in digit groups, "$" and
// "%" too, from the start with the funds' Lock ticked.
// The plan it ends on is also charted, every horizon in both kinds of
// dollars: the layout must end with a few finite ticks and every point in
// the plot or a gap, and a path listed; one of the ten, as the input
// chooses, is also written as SVG (all ten would cost most of the time).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/chart_layout.h"
#include "chart/chart_painter.h"
#include "chart/chart_paths.h"
#include "chart/path_list.h"
#include "engine/market_series.h"
#include "model/field_harness.h"
#include "model/format_text.h"
#include "model/result_column.h"

namespace {

using kestrum::CalculatorSettings;
using kestrum::FieldHarness;
using kestrum::InputField;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "field_fuzzer: %s\n", what);
  std::abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

bool Fits(const std::string& text) {
  return text.size() <= static_cast<std::size_t>(kestrum::kFormatBufferSize - 1);
}

bool SameSettings(const CalculatorSettings& a, const CalculatorSettings& b) {
  // Bitwise, so that a -0 or a NaN cannot hide a change.
  return std::memcmp(&a.m_initialFunds, &b.m_initialFunds, sizeof(double)) == 0 &&
         std::memcmp(&a.m_withdrawalRate, &b.m_withdrawalRate, sizeof(double)) == 0 &&
         std::memcmp(&a.m_annualExpenses, &b.m_annualExpenses, sizeof(double)) == 0 &&
         std::memcmp(&a.m_bondYears, &b.m_bondYears, sizeof(double)) == 0 &&
         std::memcmp(&a.m_marginPremium, &b.m_marginPremium, sizeof(double)) == 0 &&
         a.m_useMargin == b.m_useMargin && a.m_earliestYear == b.m_earliestYear &&
         a.m_sellAtHigh == b.m_sellAtHigh;
}

// Funds, rate and expenses stay positive and finite, and expenses = funds
// x rate / 100 up to the rounding of the one rule that last set them. The
// relation is checked where no step could have passed through the
// subnormal range, in which rounding is no longer relative.
void CheckSettings(const CalculatorSettings& s) {
  const double f = s.m_initialFunds;
  const double r = s.m_withdrawalRate;
  const double e = s.m_annualExpenses;
  Check(std::isfinite(f) && f > 0, "funds not a positive finite number");
  Check(std::isfinite(r) && r > 0, "rate not a positive finite number");
  Check(std::isfinite(e) && e > 0, "expenses not a positive finite number");
  Check(std::isfinite(s.m_bondYears) && s.m_bondYears >= 0, "bond years out of range");
  Check(std::isfinite(s.m_marginPremium) && s.m_marginPremium >= 0, "premium out of range");
  Check(s.m_earliestYear >= kestrum::kFirstDataYear, "earliest year before the data");
  constexpr double kNormalEnough = 1e-290;
  if (f >= kNormalEnough && r >= kNormalEnough && e >= kNormalEnough) {
    const long double expected = static_cast<long double>(f) * r / 100;
    Check(std::fabs(static_cast<long double>(e) - expected) <= 1e-13L * expected,
          "expenses, funds and rate no longer agree");
  }
}

// The history this input's plans are charted over, and which of the ten
// charts is written as SVG.
const kestrum::MarketHistory* g_chartHistory = nullptr;
int g_svgChart = 0;

void CheckChart(const CalculatorSettings& settings, bool replenishBonds, bool repayMargin) {
  const kestrum::MarketHistory& history = *g_chartHistory;
  for (int k = 0; k < kestrum::kHorizonCount; ++k) {
    const int horizon = kestrum::kFirstHorizon + kestrum::kHorizonStep * k;
    for (const bool real : {false, true}) {
      const kestrum::chart::ChartPaths paths = kestrum::chart::ComputeChartPaths(
          history, settings, replenishBonds, repayMargin, horizon, real);
      const kestrum::chart::ChartLayout layout(paths, 640, 480, kestrum::chart::TextMetrics{});
      if (paths.PathCount() == 0) continue;
      const auto& ticks = layout.MoneyTicks();
      Check(ticks.size() >= 2 && ticks.size() <= 15, "not a few money ticks");
      const kestrum::chart::Rect plot = layout.Plot();
      for (const auto& t : ticks) {
        Check(std::isfinite(t.value) && t.pixel >= plot.top - 0.5 && t.pixel <= plot.bottom + 0.5,
              "a money tick off the plot");
      }
      for (int i = 0; i < paths.PathCount(); ++i) {
        for (const kestrum::chart::Point& p : layout.Line(i)) {
          Check(std::isnan(p.x) || (p.y >= plot.top - 0.5 && p.y <= plot.bottom + 0.5),
                "a line's point off the plot");
        }
      }
      if (2 * k + real == g_svgChart) {
        Check(!kestrum::chart::ChartSvg(paths, 640, 480).empty(), "no SVG");
      }
      if (k == 0) {
        const kestrum::chart::PathTable table = kestrum::chart::PathListTable(
            history, settings, replenishBonds, repayMargin, paths.StartYear(0), horizon, real);
        Check(table.rows.size() == static_cast<std::size_t>(horizon), "a path list's rows");
      }
    }
  }
}

void CheckRecalculation(const FieldHarness::Recalculation& run) {
  CheckSettings(run.settings);
  // The inner and outer recalculations of one change, and the first four
  // of start-up, run on the same values: format their grid once.
  static FieldHarness::Recalculation last;
  static bool haveLast = false;
  if (haveLast && SameSettings(last.settings, run.settings) &&
      last.replenishBonds == run.replenishBonds && last.repayMargin == run.repayMargin) {
    return;
  }
  last = run;
  haveLast = true;
  for (int k = 0; k < kestrum::kHorizonCount; ++k) {
    const int horizon = kestrum::kFirstHorizon + kestrum::kHorizonStep * k;
    const kestrum::ResultColumn column = kestrum::FormatResultColumn(
        kestrum::History1871To1998(), run.settings, horizon, run.replenishBonds, run.repayMargin,
        kestrum::MoneyStyle::Grouped);
    for (const std::string& cell : column) Check(Fits(cell), "result text too long");
    Check(column[0].empty() == column[9].empty(), "column half blank");
  }
}

constexpr InputField kFields[] = {InputField::InitialFunds,   InputField::WithdrawalRate,
                                  InputField::AnnualExpenses, InputField::BondYears,
                                  InputField::MarginPremium,  InputField::EarliestYear};

// A whole number in digit groups of three, with one group cut short or
// another separator now and then, in "$" or "%" and blanks as people write
// them: the forms a field reads whole or refuses whole.
std::string WrittenText(FuzzedDataProvider& in) {
  std::string digits = std::to_string(in.ConsumeIntegral<std::uint32_t>());
  const char separator = in.PickValueInArray({',', ',', ',', '.', ' '});
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  if (in.ConsumeBool() && !text.empty()) text.pop_back();  // a short last group
  if (in.ConsumeBool()) text += kestrum::FormatText(".%02u", in.ConsumeIntegral<std::uint8_t>());
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return "$" + text;
    case 1:
      return "$ " + text;
    case 2:
      return text + (in.ConsumeBool() ? "%" : " %");
    default:
      return text;
  }
}

// A text a person might type into the field: a number written in one of the
// ways the rules meet, or arbitrary bytes.
std::string ChooseText(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {
      const double value = in.ConsumeFloatingPoint<double>();
      const int decimals = in.ConsumeIntegralInRange<int>(0, 20);
      return kestrum::FormatText("%.*f", decimals, value);
    }
    case 1: {
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", in.ConsumeFloatingPoint<double>());
      return text;
    }
    case 2:
      return std::to_string(in.ConsumeIntegral<std::int64_t>());
    case 3:
      return WrittenText(in);
    default:
      return in.ConsumeRandomLengthString(40);
  }
}

// One change of a field's text: a rejected one leaves no trace; an accepted
// one writes at most two rewrites and recalculates once or twice.
void ChangeField(FieldHarness& calc, InputField field, const std::string& text) {
  const CalculatorSettings before = calc.Settings();
  const std::size_t runs = calc.Recalculations().size();
  const std::size_t writes = calc.Writes().size();
  calc.TypeText(field, text);
  const std::size_t newRuns = calc.Recalculations().size() - runs;
  const std::size_t newWrites = calc.Writes().size() - writes;
  if (newRuns == 0) {
    Check(SameSettings(before, calc.Settings()), "rejected text changed a value");
    Check(newWrites == 0, "rejected text rewrote a field");
  } else {
    Check(newRuns <= 2, "more than two recalculations for one change");
    Check(newWrites <= 2, "more than two rewrites for one change");
  }
  for (std::size_t i = writes; i < calc.Writes().size(); ++i) {
    Check(Fits(calc.Writes()[i].text), "written field text too long");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  g_chartHistory = in.ConsumeBool() ? &kestrum::History1871To2026() : &kestrum::History1871To1998();
  g_svgChart = in.ConsumeIntegralInRange<int>(0, 2 * kestrum::kHorizonCount - 1);
  FieldHarness calc;
  calc.SetRecalculateHook(CheckRecalculation);
  calc.StartUp();
  Check(calc.Recalculations().size() == 5, "start-up did not recalculate five times");
  Check(calc.IsFundsLocked() && !calc.IsExpensesLocked(), "start-up left the Locks otherwise");

  constexpr int kMaxSteps = 48;
  for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
    const InputField field = in.PickValueInArray(kFields);
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0:
        ChangeField(calc, field, ChooseText(in));
        break;
      case 1:  // a keystroke at the end of the field
        ChangeField(calc, field, calc.Text(field) + in.ConsumeIntegral<char>());
        break;
      case 2: {  // a backspace
        std::string text = calc.Text(field);
        if (!text.empty()) text.pop_back();
        ChangeField(calc, field, text);
        break;
      }
      case 3:
        calc.ClickLockFunds();
        break;
      case 4:
        calc.ClickLockRate();
        break;
      case 5:
        calc.ClickLockExpenses();
        break;
      case 6:
        calc.ClickUseMargin();
        break;
      case 7:
        calc.ClickReplenishBonds();
        break;
      case 8:
        calc.ClickRepayMargin();
        break;
      case 9:
        calc.ClickPriceHigh();
        break;
      case 10:
        calc.ClickKeepPace();
        break;
      default:
        // A paste of the text that another field holds.
        ChangeField(calc, field, calc.Text(in.PickValueInArray(kFields)));
        break;
    }
    CheckSettings(calc.Settings());
    for (const InputField f : kFields) {
      Check(Fits(kestrum::FieldText(calc.Settings(), f)), "field text too long");
      // What the window shows is the plan it computes, or it says not.
      Check(!calc.RefusalNote(f).empty() ||
                kestrum::ShowsValueInUse(calc.Settings(), f, calc.Text(f)),
            "an unmarked field shows a value that is not in use");
    }
  }
  CheckChart(calc.Settings(), calc.IsReplenishBondsChecked(), calc.IsRepayMarginChecked());
  return 0;
}
