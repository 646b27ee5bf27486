// The plan options that every kestrum-cli command shares, on the command
// line. Their values are read, and turned into a plan, by the model's
// plan request (model/plan_request.h), which the web page's address uses
// too.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "model/plan_file.h"
#include "model/plan_request.h"

namespace kestrum::cli {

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
  // The same with the Locks of a plan file given (--plan), else the
  // starting ones: what the window starts with.
  Checked<PlanFile> ResolveFile() const;
  // Whether the command line gave any of them.
  bool AnyGiven() const;

 private:
  // What was given, by name.
  PlanRequest Request() const;

 private:
  std::string m_funds;
  std::string m_expenses;
  std::string m_rate;
  std::string m_bondYears;
  std::string m_marginPremium;
  std::string m_trigger;
  std::string m_earliest;
  std::string m_history;
  std::string m_historyFile;
  std::string m_planFile;
  bool m_noMargin = false;
  bool m_noReplenish = false;
  bool m_noRepay = false;
  std::vector<std::string> m_income;
  std::vector<std::string> m_spending;
  std::string m_fee;
  const CLI::App* m_app;
  CLI::Option* m_fundsOption;
  CLI::Option* m_expensesOption;
  CLI::Option* m_rateOption;
  CLI::Option* m_bondYearsOption;
  CLI::Option* m_marginPremiumOption;
  CLI::Option* m_triggerOption;
  CLI::Option* m_earliestOption;
  CLI::Option* m_historyOption;
  CLI::Option* m_historyFileOption;
  CLI::Option* m_planFileOption;
  CLI::Option* m_incomeOption;
  CLI::Option* m_spendingOption;
  CLI::Option* m_feeOption;
};

}  // namespace kestrum::cli
