#include "solve_command.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/format_text.h"
#include "model/withdrawal_solver.h"

namespace kestrum::cli {
namespace {

std::string RateText(std::int32_t step) { return FormatText("%.2f%%", RateOfStep(step)); }

double ExpensesAt(const Plan& plan, std::int32_t step) {
  return ExpensesFromRate(plan.settings.m_initialFunds, RateOfStep(step));
}

std::string HorizonHeader(std::int32_t years) { return std::to_string(years) + " years"; }

// The note on a horizon that has no start year to scan.
std::string NoStartYearsNote(const Plan& plan, std::int32_t years) {
  return HorizonHeader(years) + ": no start years; the last with " + std::to_string(years) +
         " years of history after it is " +
         std::to_string(plan.history->IndexToYear(plan.history->LastReadableIndex()) - years) +
         "\n";
}

double FundsAt(const Plan& plan, std::int32_t step) {
  return FundsOfStep(plan.settings.m_annualExpenses, step);
}

std::string MoneyText(double dollars) { return FormatText("$%.0f", dollars); }

std::string SolveText(const Plan& plan, std::int32_t target, const SafeRates& rates) {
  const std::string targetText = std::to_string(target) + "%";
  std::string text =
      "Safe withdrawal rates: the highest rate, in steps of 0.01%, with survival of "
      "at least " +
      targetText + " at that rate and at every lower one\n" +
      PlanSummary(plan, PlanSpending::kOmitted) + "\n";
  std::vector<std::vector<std::string>> rows = {
      {"", "start years", "safe rate", "expenses", "survival", "next rate", "survival"}};
  std::string notes;
  for (const SafeRate& r : rates) {
    std::vector<std::string> row = {HorizonHeader(r.years), std::to_string(r.startYears)};
    if (r.startYears == 0) {
      notes += NoStartYearsNote(plan, r.years);
      rows.push_back(row);
      continue;
    }
    if (r.safeStep > 0) {
      row.push_back(RateText(r.safeStep));
      row.push_back(FormatText("$%.0f", ExpensesAt(plan, r.safeStep)));
      row.push_back(std::to_string(r.safeSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", "", ""});
      notes += HorizonHeader(r.years) + ": survival is below " + targetText + " already at 0.01%\n";
    }
    if (r.nextStep > 0) {
      row.push_back(RateText(r.nextStep));
      row.push_back(std::to_string(r.nextSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", ""});
      notes += HorizonHeader(r.years) + ": survival is at least " + targetText +
               " at every rate up to 100.00%, where the scan stops\n";
    }
    rows.push_back(row);
  }
  text += TextTable(rows);
  if (!notes.empty()) text += "\n" + notes;
  return text;
}

std::string SolveCsv(const Plan& plan, const SafeRates& rates) {
  std::string csv = CsvLine({"years", "startYears", "safeRate", "annualExpenses", "survivalPercent",
                             "nextRate", "nextSurvivalPercent"});
  for (const SafeRate& r : rates) {
    std::vector<std::string> fields = {std::to_string(r.years), std::to_string(r.startYears)};
    if (r.safeStep > 0) {
      fields.insert(fields.end(), {ShortestDecimal(RateOfStep(r.safeStep)),
                                   ShortestDecimal(ExpensesAt(plan, r.safeStep)),
                                   std::to_string(r.safeSurvival)});
    } else {
      fields.insert(fields.end(), {"", "", ""});
    }
    if (r.nextStep > 0) {
      fields.insert(fields.end(),
                    {ShortestDecimal(RateOfStep(r.nextStep)), std::to_string(r.nextSurvival)});
    } else {
      fields.insert(fields.end(), {"", ""});
    }
    csv += CsvLine(fields);
  }
  return csv;
}

std::string SolveJson(const Plan& plan, std::int32_t target, const SafeRates& rates) {
  std::vector<std::string> horizons;
  for (const SafeRate& r : rates) {
    JsonObject object;
    object.Integer("years", r.years).Integer("startYears", r.startYears);
    if (r.safeStep > 0) {
      object.Number("safeRate", RateOfStep(r.safeStep))
          .Number("annualExpenses", ExpensesAt(plan, r.safeStep))
          .Integer("survivalPercent", r.safeSurvival);
    } else {
      object.Null("safeRate").Null("annualExpenses").Null("survivalPercent");
    }
    if (r.nextStep > 0) {
      object.Number("nextRate", RateOfStep(r.nextStep))
          .Integer("nextSurvivalPercent", r.nextSurvival);
    } else {
      object.Null("nextRate").Null("nextSurvivalPercent");
    }
    horizons.push_back(object.str());
  }
  return JsonObject()
             .Add("plan", PlanJson(plan, PlanSpending::kOmitted))
             .Add("history", HistoryJson(plan))
             .Integer("target", target)
             .Add("horizons", JsonArray(horizons))
             .str() +
         "\n";
}

std::string FundsText(const Plan& plan, std::int32_t target, const SafeRates& funds) {
  const std::string targetText = std::to_string(target) + "%";
  std::string text =
      "Funds needed: the smallest funds of which the expenses are a rate in steps of 0.01%, with "
      "survival of at least " +
      targetText + " at those funds and at every larger step\n" +
      PlanSummary(plan, PlanSpending::kExpensesOnly) + "\n";
  std::vector<std::vector<std::string>> rows = {
      {"", "start years", "funds needed", "rate", "survival", "next funds", "survival"}};
  std::string notes;
  for (const SafeRate& r : funds) {
    std::vector<std::string> row = {HorizonHeader(r.years), std::to_string(r.startYears)};
    if (r.startYears == 0) {
      notes += NoStartYearsNote(plan, r.years);
      rows.push_back(row);
      continue;
    }
    if (r.safeStep > 0) {
      row.push_back(MoneyText(FundsAt(plan, r.safeStep)));
      row.push_back(RateText(r.safeStep));
      row.push_back(std::to_string(r.safeSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", "", ""});
      notes += HorizonHeader(r.years) + ": survival is below " + targetText +
               " already at funds of " + MoneyText(FundsAt(plan, 1)) + " (0.01%)\n";
    }
    if (r.nextStep > 0) {
      row.push_back(MoneyText(FundsAt(plan, r.nextStep)));
      row.push_back(std::to_string(r.nextSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", ""});
      notes += HorizonHeader(r.years) + ": survival is at least " + targetText +
               " at every step down to funds of " + MoneyText(FundsAt(plan, kRateSteps)) +
               " (100.00%), where the scan stops\n";
    }
    rows.push_back(row);
  }
  text += TextTable(rows);
  if (!notes.empty()) text += "\n" + notes;
  return text;
}

std::string FundsCsv(const Plan& plan, const SafeRates& funds) {
  std::string csv = CsvLine({"years", "startYears", "fundsNeeded", "withdrawalRate",
                             "survivalPercent", "nextFunds", "nextSurvivalPercent"});
  for (const SafeRate& r : funds) {
    std::vector<std::string> fields = {std::to_string(r.years), std::to_string(r.startYears)};
    if (r.safeStep > 0) {
      fields.insert(fields.end(),
                    {ShortestDecimal(FundsAt(plan, r.safeStep)),
                     ShortestDecimal(RateOfStep(r.safeStep)), std::to_string(r.safeSurvival)});
    } else {
      fields.insert(fields.end(), {"", "", ""});
    }
    if (r.nextStep > 0) {
      fields.insert(fields.end(),
                    {ShortestDecimal(FundsAt(plan, r.nextStep)), std::to_string(r.nextSurvival)});
    } else {
      fields.insert(fields.end(), {"", ""});
    }
    csv += CsvLine(fields);
  }
  return csv;
}

std::string FundsJson(const Plan& plan, std::int32_t target, const SafeRates& funds) {
  std::vector<std::string> horizons;
  for (const SafeRate& r : funds) {
    JsonObject object;
    object.Integer("years", r.years).Integer("startYears", r.startYears);
    if (r.safeStep > 0) {
      object.Number("fundsNeeded", FundsAt(plan, r.safeStep))
          .Number("withdrawalRate", RateOfStep(r.safeStep))
          .Integer("survivalPercent", r.safeSurvival);
    } else {
      object.Null("fundsNeeded").Null("withdrawalRate").Null("survivalPercent");
    }
    if (r.nextStep > 0) {
      object.Number("nextFunds", FundsAt(plan, r.nextStep))
          .Integer("nextSurvivalPercent", r.nextSurvival);
    } else {
      object.Null("nextFunds").Null("nextSurvivalPercent");
    }
    horizons.push_back(object.str());
  }
  return JsonObject()
             .Add("plan", PlanJson(plan, PlanSpending::kExpensesOnly))
             .Add("history", HistoryJson(plan))
             .Add("for", JsonString("funds"))
             .Integer("target", target)
             .Add("horizons", JsonArray(horizons))
             .str() +
         "\n";
}

}  // namespace

SolveCommand::SolveCommand(CLI::App& app)
    : m_app(&app),
      m_subcommand(app.add_subcommand(
          "solve",
          "The highest safe withdrawal rate of every horizon, in steps of 0.01%, or the funds "
          "needed for given expenses")) {
  m_subcommand
      ->add_option("--for", m_question,
                   "rate: the highest safe rate for the plan's funds (default); funds: the "
                   "smallest funds that last for the expenses given with --expenses")
      ->option_text("rate|funds");
  m_subcommand
      ->add_option("--target", m_target,
                   "Survival in whole percent, 1 to 100, that the rate and every lower one must "
                   "reach (default 100)")
      ->option_text("PERCENT");
  m_subcommand->footer(
      "The plan options and --format of kestrum-cli --help apply here too, except --rate and "
      "--expenses: the funds stay fixed and each rate gives its expenses, (rate x funds) x "
      "0.01. With --for funds, --expenses is required and --funds and --rate are refused: the "
      "expenses stay fixed and each rate gives its funds, (expenses x 100) / rate.");
}

Checked<std::string> SolveCommand::Run(const Plan& plan, OutputFormat format) const {
  const std::string question = AsciiLowercase(m_question);
  if (question != "rate" && question != "funds") {
    return RefuseValue("--for", m_question, "is neither rate nor funds");
  }
  const bool forFunds = question == "funds";
  // The scan sets these itself; a given one would be silently ignored.
  const auto given = [this](const char* option) { return m_app->count(option) > 0; };
  const auto refuseGiven = [this](const char* option, const char* reason) {
    return RefuseValue(option, m_app->get_option(option)->as<std::string>(), reason);
  };
  if (forFunds) {
    for (const char* option : {"--funds", "--rate"}) {
      if (given(option)) {
        return refuseGiven(option, "cannot be given to solve --for funds, which finds the funds");
      }
    }
    if (!given("--expenses")) {
      return Refusal{"--expenses: solve --for funds needs the expenses whose funds it finds",
                     "--expenses"};
    }
    if (!std::isfinite(FundsAt(plan, 1))) {
      return refuseGiven("--expenses", "gives funds out of range");
    }
  } else {
    for (const char* option : {"--rate", "--expenses"}) {
      if (given(option)) {
        return refuseGiven(option, "cannot be given to solve, which finds the rate itself");
      }
    }
  }
  const Checked<std::int32_t> target = ReadStrictInteger("--target", m_target);
  if (auto* refusal = std::get_if<Refusal>(&target)) return *refusal;
  const std::int32_t percent = std::get<std::int32_t>(target);
  if (percent < 1 || percent > 100) {
    return RefuseValue("--target", m_target, "must be from 1 to 100");
  }

  if (forFunds) {
    const SafeRates funds = SolveFundsNeeded(*plan.history, plan.settings, plan.replenishBonds,
                                             plan.repayMargin, percent);
    switch (format) {
      case OutputFormat::Text:
        return FundsText(plan, percent, funds);
      case OutputFormat::Csv:
        return FundsCsv(plan, funds);
      case OutputFormat::Json:
        return FundsJson(plan, percent, funds);
    }
    return std::string();
  }
  const SafeRates rates =
      SolveSafeRates(*plan.history, plan.settings, plan.replenishBonds, plan.repayMargin, percent);
  switch (format) {
    case OutputFormat::Text:
      return SolveText(plan, percent, rates);
    case OutputFormat::Csv:
      return SolveCsv(plan, rates);
    case OutputFormat::Json:
      return SolveJson(plan, percent, rates);
  }
  return std::string();
}

}  // namespace kestrum::cli
