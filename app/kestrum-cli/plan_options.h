// The plan options that every kestrum-cli command shares, and the strict
// reading of their values: a value is one finite decimal number and nothing
// else, so "2,000", "$50", "5%" or "1e999" are refused rather than read the
// way the calculator's fields read them.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "model/calculator_settings.h"

namespace kestrum::cli {

// Why the command line was refused, as one line naming the option and the
// value, e.g. --funds: "2,000" is not a number.
struct Refusal {
  std::string message;
};

template <typename T>
using Checked = std::variant<T, Refusal>;

// The refusal for an option's value; the value is quoted as given.
Refusal RefuseValue(std::string_view option, std::string_view value, std::string_view reason);

// [+-] digits [. digits] [e [+-] digits] (or . digits), finite as a double.
Checked<double> ReadStrictDecimal(std::string_view option, std::string_view text);
// [+-] digits, within the 32-bit range.
Checked<std::int32_t> ReadStrictInteger(std::string_view option, std::string_view text);

// A plan as the calculator would hold it after start-up with the options
// applied: its settings and the two rebalancing boxes.
struct Plan {
  CalculatorSettings settings;
  bool replenishBonds = true;
  bool repayMargin = true;
};

// The calculator's plan after start-up: the defaults of every option.
Plan StartingPlan();

// Registers the plan options on a command (in their own group of its help)
// and, after parsing, turns what was given into a Plan.
class PlanOptions {
 public:
  explicit PlanOptions(CLI::App& app);
  PlanOptions(const PlanOptions&) = delete;
  PlanOptions& operator=(const PlanOptions&) = delete;

  // The plan, or the refusal of the first bad value in the order the
  // options are listed in the help.
  Checked<Plan> Resolve() const;

 private:
  std::string m_funds;
  std::string m_expenses;
  std::string m_rate;
  std::string m_bondYears;
  std::string m_marginPremium;
  std::string m_trigger;
  std::string m_earliest;
  bool m_noMargin = false;
  bool m_noReplenish = false;
  bool m_noRepay = false;
  CLI::Option* m_fundsOption;
  CLI::Option* m_expensesOption;
  CLI::Option* m_rateOption;
  CLI::Option* m_bondYearsOption;
  CLI::Option* m_marginPremiumOption;
  CLI::Option* m_triggerOption;
  CLI::Option* m_earliestOption;
};

}  // namespace kestrum::cli
