/*
 * Gathers the plan options as typed and passes them on to be resolved, without judging any value
 * itself. The constructor ties each option to a member; once the program has parsed its command
 * line, Request turns what was really given into a PlanRequest, and Resolve or ResolveFile hands
 * that to ResolvePlan or ResolvePlanFile. Whether an option was given is read from the parser's
 * own counts, so the parser must outlive this object.
 */
#include "plan_options.h"

namespace kestrum::cli {

// The parser keeps references to the member strings and flags and fills them during the parse, so
// this object must not be moved or destroyed before then.
PlanOptions::PlanOptions(CLI::App& app) : m_app(&app) {
  // AnyGiven recognises plan options by the opening words of this group name. An option added
  // without the group, or a heading that begins differently, would go unnoticed there.
  const std::string group = "Plan options (defaults: the calculator's plan at start-up)";
  m_planFileOption =
      app.add_option("--plan", m_planFile,
                     "Start from a plan file (JSON, as the window's \"Save plan...\" writes it, "
                     "or a kestrum-cli JSON result); the other plan options override its values")
          ->option_text("FILE")
          ->group(group);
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
  // The three flags need no option pointer: false already means not given, and giving one can only
  // switch its behaviour off.
  app.add_flag("--no-margin", m_noMargin, "Margin may not pay expenses")->group(group);
  app.add_flag("--no-replenish", m_noReplenish, "A sell signal does not rebuild the bond reserve")
      ->group(group);
  app.add_flag("--no-repay", m_noRepay, "A sell signal does not repay margin")->group(group);
  m_triggerOption = app.add_option("--trigger", m_trigger,
                                   "The sell signal: keep-pace, \"Funds keep pace with spending\" "
                                   "(default), or high, \"Price is at 5 year high\"")
                        ->option_text("keep-pace|high")
                        ->group(group);
  m_earliestOption = app.add_option("--earliest", m_earliest,
                                    "Earliest start year to use (default: the history's first "
                                    "year, 1871 in both built-in histories)")
                         ->option_text("YEAR")
                         ->group(group);
  m_historyOption = app.add_option("--history", m_history,
                                   "The built-in market history: 2026 for 1871 to 2026 "
                                   "(default), 1998 for 1871 to 1998")
                        ->option_text("1998|2026")
                        ->group(group);
  m_historyFileOption =
      app.add_option("--history-file", m_historyFile,
                     "A market history of your own: a CSV file with the columns year, price, "
                     "dividend, cpi and rate")
          ->option_text("PATH")
          ->group(group);
  const char* flowText = "AMOUNT,YEARS[,GROWTH[,NAME]]";
  // Opens with a space because it is joined to "Other income" or "Other spending" below.
  const char* flowHelp =
      " a year besides the expenses, repeatable: AMOUNT a plain number above 0; YEARS the plan "
      "years it is paid in, 8 (that year), 1-12 or 8- (to the end), 1 being the first year of a "
      "path; GROWTH prices (default: in start-year dollars, following prices from the start), "
      "fixed (never adjusted) or fixed-then-prices (following prices once it has been paid); "
      "NAME any text";
  // Each --income takes exactly one value, and repeats add up in the vector in the order given.
  // Without expected(1) a vector option would also swallow the arguments after it; without
  // take_all a second --income could be refused.
  m_incomeOption = app.add_option("--income", m_income, std::string("Other income") + flowHelp)
                       ->option_text(flowText)
                       ->expected(1)
                       ->take_all()
                       ->group(group);
  m_spendingOption =
      app.add_option("--spending", m_spending, std::string("Other spending") + flowHelp)
          ->option_text(flowText)
          ->expected(1)
          ->take_all()
          ->group(group);
  m_feeOption =
      app.add_option("--fee", m_fee, "A yearly fee in percent of the stocks, below 100 (default 0)")
          ->option_text("PERCENT")
          ->group(group);
}

// The request is built afresh on each call. Called before the parse, it would find every count at
// 0 and describe a plan with no options at all.
Checked<Plan> PlanOptions::Resolve() const { return ResolvePlan(Request()); }

Checked<PlanFile> PlanOptions::ResolveFile() const { return ResolvePlanFile(Request()); }

PlanRequest PlanOptions::Request() const {
  PlanRequest request;
  // Goes by the count and not by the text, so an option given with an empty value is still passed
  // on, while one left out becomes nullopt. That difference lets given options override a plan
  // file's values and leaves the rest alone.
  const auto given = [](const CLI::Option* option, const std::string& value) {
    return option->count() > 0 ? std::optional<std::string>(value) : std::nullopt;
  };
  request.funds = given(m_fundsOption, m_funds);
  request.expenses = given(m_expensesOption, m_expenses);
  request.rate = given(m_rateOption, m_rate);
  request.bondYears = given(m_bondYearsOption, m_bondYears);
  request.marginPremium = given(m_marginPremiumOption, m_marginPremium);
  request.trigger = given(m_triggerOption, m_trigger);
  request.earliest = given(m_earliestOption, m_earliest);
  request.history = given(m_historyOption, m_history);
  request.historyFile = given(m_historyFileOption, m_historyFile);
  request.planFile = given(m_planFileOption, m_planFile);
  request.noMargin = m_noMargin;
  request.noReplenish = m_noReplenish;
  request.noRepay = m_noRepay;
  // The flows in the order they were given, income and spending mixed, as
  // their amounts add up.
  std::size_t income = 0, spending = 0;
  // Each vector holds its own kind in order but not how the two were mixed; the parse order
  // supplies that. For --income A --spending B --income C the flows become A, B, C, with true
  // marking A and C as income. The size tests keep both counters inside their vectors.
  for (const CLI::Option* option : m_app->parse_order()) {
    if (option == m_incomeOption && income < m_income.size()) {
      request.flows.push_back({true, m_income[income++]});
    } else if (option == m_spendingOption && spending < m_spending.size()) {
      request.flows.push_back({false, m_spending[spending++]});
    }
  }
  request.fee = given(m_feeOption, m_fee);
  return request;
}

bool PlanOptions::AnyGiven() const {
  for (const CLI::Option* option : m_app->get_options()) {
    // rfind from position 0 matches at the very start or not at all, so this is a prefix test. It
    // passes over options outside the group, such as --format, and counts the flags too; defaults
    // leave the count at 0.
    if (option->get_group().rfind("Plan options", 0) == 0 && option->count() > 0) return true;
  }
  return false;
}

}  // namespace kestrum::cli
