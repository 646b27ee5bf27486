#include "plan_options.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/market_series.h"
#include "model/field_harness.h"

namespace kestrum::cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The whole text is one decimal number in plain or exponent notation.
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integerEnd = SkipDigits(text, i);
  std::size_t digits = integerEnd - i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, i + 1);
    digits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentEnd = SkipDigits(text, i);
    if (exponentEnd == i) return false;
    i = exponentEnd;
  }
  return i == text.size();
}

bool IsWholeNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && SkipDigits(text, i) == text.size();
}

// std::from_chars takes a "-" but no "+".
std::string_view WithoutPlus(std::string_view text) {
  return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

Checked<double> ReadAboveZero(std::string_view option, const std::string& text) {
  Checked<double> value = ReadStrictDecimal(option, text);
  if (const double* v = std::get_if<double>(&value); v && !(*v > 0)) {
    return RefuseValue(option, text, "must be above 0");
  }
  return value;
}

Checked<double> ReadZeroOrMore(std::string_view option, const std::string& text) {
  Checked<double> value = ReadStrictDecimal(option, text);
  if (const double* v = std::get_if<double>(&value); v && !(*v >= 0)) {
    return RefuseValue(option, text, "must be 0 or more");
  }
  return value;
}

}  // namespace

Refusal RefuseValue(std::string_view option, std::string_view value, std::string_view reason) {
  std::string message(option);
  message += ": \"";
  message += value;
  message += "\" ";
  message += reason;
  return {message};
}

Checked<double> ReadStrictDecimal(std::string_view option, std::string_view text) {
  if (!IsDecimalNumber(text)) return RefuseValue(option, text, "is not a number");
  const std::string_view digits = WithoutPlus(text);
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc{} || !std::isfinite(value)) {
    return RefuseValue(option, text, "is out of range");
  }
  return value;
}

Checked<std::int32_t> ReadStrictInteger(std::string_view option, std::string_view text) {
  if (!IsWholeNumber(text)) {
    return RefuseValue(option, text,
                       IsDecimalNumber(text) ? "is not a whole number" : "is not a number");
  }
  const std::string_view digits = WithoutPlus(text);
  std::int32_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc{}) return RefuseValue(option, text, "is out of range");
  return value;
}

Plan StartingPlan() {
  // The calculator's own opening sequence decides the defaults, so that
  // they cannot drift from what the window shows at start-up.
  FieldHarness calculator;
  calculator.StartUp();
  return {calculator.Settings(), calculator.IsReplenishBondsChecked(),
          calculator.IsRepayMarginChecked()};
}

PlanOptions::PlanOptions(CLI::App& app) {
  const std::string group = "Plan options (defaults: the calculator's plan at start-up)";
  m_fundsOption = app.add_option("--funds", m_funds, "Initial funds (default 1000)")
                      ->option_text("DOLLARS")
                      ->group(group);
  m_expensesOption =
      app.add_option("--expenses", m_expenses,
                     "First year's expenses (default: the rate of the initial funds)")
          ->option_text("DOLLARS")
          ->group(group);
  m_rateOption = app.add_option("--rate", m_rate,
                                "Withdrawal rate; expenses = (rate x funds) x 0.01 (default 5)")
                     ->option_text("PERCENT")
                     ->group(group);
  m_bondYearsOption =
      app.add_option("--bond-years", m_bondYears, "Years of expenses held in bonds (default 2)")
          ->option_text("YEARS")
          ->group(group);
  m_marginPremiumOption = app.add_option("--margin-premium", m_marginPremium,
                                         "Cost of margin over the one-year rate (default 2)")
                              ->option_text("PERCENT")
                              ->group(group);
  app.add_flag("--no-margin", m_noMargin, "Margin may not pay expenses")->group(group);
  app.add_flag("--no-replenish", m_noReplenish, "A sell signal does not rebuild the bond reserve")
      ->group(group);
  app.add_flag("--no-repay", m_noRepay, "A sell signal does not repay margin")->group(group);
  m_triggerOption = app.add_option("--trigger", m_trigger,
                                   "The sell signal: keep-pace, \"Funds keep pace with spending\" "
                                   "(default), or high, \"Price is at 5 year high\"")
                        ->option_text("keep-pace|high")
                        ->group(group);
  m_earliestOption =
      app.add_option("--earliest", m_earliest, "Earliest start year to use (default 1871)")
          ->option_text("YEAR")
          ->group(group);
}

Checked<Plan> PlanOptions::Resolve() const {
  Plan plan = StartingPlan();
  CalculatorSettings& s = plan.settings;

  if (m_fundsOption->count() > 0) {
    const Checked<double> funds = ReadAboveZero("--funds", m_funds);
    if (auto* refusal = std::get_if<Refusal>(&funds)) return *refusal;
    s.m_initialFunds = std::get<double>(funds);
  }
  if (m_expensesOption->count() > 0 && m_rateOption->count() > 0) {
    return RefuseValue("--expenses", m_expenses, "cannot be given together with --rate");
  }
  if (m_expensesOption->count() > 0) {
    const Checked<double> expenses = ReadAboveZero("--expenses", m_expenses);
    if (auto* refusal = std::get_if<Refusal>(&expenses)) return *refusal;
    s.m_annualExpenses = std::get<double>(expenses);
    s.m_withdrawalRate = RateFromExpenses(s.m_annualExpenses, s.m_initialFunds);
    if (!std::isfinite(s.m_withdrawalRate) || !(s.m_withdrawalRate > 0)) {
      return RefuseValue("--expenses", m_expenses, "gives a withdrawal rate out of range");
    }
  } else {
    if (m_rateOption->count() > 0) {
      const Checked<double> rate = ReadAboveZero("--rate", m_rate);
      if (auto* refusal = std::get_if<Refusal>(&rate)) return *refusal;
      s.m_withdrawalRate = std::get<double>(rate);
    }
    s.m_annualExpenses = ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate);
    if (!std::isfinite(s.m_annualExpenses) || !(s.m_annualExpenses > 0)) {
      return m_rateOption->count() > 0
                 ? RefuseValue("--rate", m_rate, "gives annual expenses out of range")
                 : RefuseValue("--funds", m_funds, "gives annual expenses out of range");
    }
  }
  if (m_bondYearsOption->count() > 0) {
    const Checked<double> years = ReadZeroOrMore("--bond-years", m_bondYears);
    if (auto* refusal = std::get_if<Refusal>(&years)) return *refusal;
    s.m_bondYears = std::get<double>(years);
  }
  if (m_marginPremiumOption->count() > 0) {
    const Checked<double> premium = ReadZeroOrMore("--margin-premium", m_marginPremium);
    if (auto* refusal = std::get_if<Refusal>(&premium)) return *refusal;
    s.m_marginPremium = std::get<double>(premium);
  }
  if (m_noMargin) s.m_useMargin = false;
  if (m_noReplenish) plan.replenishBonds = false;
  if (m_noRepay) plan.repayMargin = false;
  if (m_triggerOption->count() > 0) {
    if (m_trigger == "keep-pace") {
      s.m_sellAtHigh = false;
    } else if (m_trigger == "high") {
      s.m_sellAtHigh = true;
    } else {
      return RefuseValue("--trigger", m_trigger, "is neither keep-pace nor high");
    }
  }
  if (m_earliestOption->count() > 0) {
    const Checked<std::int32_t> year = ReadStrictInteger("--earliest", m_earliest);
    if (auto* refusal = std::get_if<Refusal>(&year)) return *refusal;
    if (std::get<std::int32_t>(year) < kFirstDataYear) {
      return RefuseValue("--earliest", m_earliest,
                         "must be " + std::to_string(kFirstDataYear) + " or later");
    }
    s.m_earliestYear = std::get<std::int32_t>(year);
  }
  return plan;
}

}  // namespace kestrum::cli
