/*
 * Answers the solve command: it registers the command's own options, checks them, scans the plan's
 * history and writes the result as text, CSV or JSON. Both directions, a rate for given funds or
 * funds for given expenses, work on one grid of integer steps, and a step becomes a rate or
 * dollars only when it is written. Run picks a Question and the matching solver together, and the
 * three writers share that Question, so none of them tests the direction again. Options must be
 * registered and parsed before Run, which reads both the stored strings and the parser's counts.
 */
#include "solve_command.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/format_text.h"
#include "model/withdrawal_solver.h"

namespace kestrum::cli {
namespace {

std::string RateText(std::int32_t step) { return FormatText("%.2f%%", RateOfStep(step)); }

// With funds of $1,000,000, step 400 is a rate of 4.00% and gives expenses of $40,000.
double ExpensesAt(const Plan& plan, std::int32_t step) {
  return ExpensesFromRate(plan.settings.m_initialFunds, RateOfStep(step));
}

std::string HorizonHeader(std::int32_t years) { return std::to_string(years) + " years"; }

// The note on a horizon that has no start year to scan.
std::string NoStartYearsNote(const Plan& plan, std::int32_t years) {
  // The last start year is the last readable year less the horizon: if the history reads up to
  // 2026, a 40-year horizon would need a start no later than 1986.
  return HorizonHeader(years) + ": no start years; the last with " + std::to_string(years) +
         " years of history after it is " +
         std::to_string(plan.history->IndexToYear(plan.history->LastReadableIndex()) - years) +
         "\n";
}

// Funds fall as the step rises: for expenses of $40,000, step 1 (0.01%) gives $400,000,000, step
// 400 gives $1,000,000 and step 10000 gives $40,000. The highest safe step is therefore the
// smallest sufficient funds.
double FundsAt(const Plan& plan, std::int32_t step) {
  return FundsOfStep(plan.settings.m_annualExpenses, step);
}

std::string MoneyText(double dollars) { return FormatText("$%.0f", dollars); }

// The two questions the scan answers differ only in which figure a step
// gives first: the rate (and its expenses) for fixed funds, or the funds
// (and their rate) for fixed expenses. One table of words serves both.
struct Question {
  // Must contain one "%s", which AnswerText replaces by plain string search. No formatter reads
  // the title, so its other percent signs are written singly.
  const char* title;
  PlanSpending spending;
  const char* jsonFor;  // null: the member is left out, as before funds were asked
  // Seven columns, in the order AnswerText pushes its cells; csvHeader has to match AnswerCsv's
  // fields in the same way.
  std::vector<std::string> textHeader;
  std::vector<std::string> csvHeader;
  const char* jsonKeys[5];  // answer, its other figure, survival, next answer, its survival
  // Unrounded figures for CSV and JSON, while the two Text members below give the rounded ones for
  // the table. These are plain function pointers, so the lambdas that fill them cannot capture and
  // must take everything from the plan and the step.
  double (*answer)(const Plan&, std::int32_t step);
  double (*other)(const Plan&, std::int32_t step);
  std::string (*answerText)(const Plan&, std::int32_t step);
  std::string (*otherText)(const Plan&, std::int32_t step);
  // Both notes start with ": " and end with a newline, because AnswerText puts the horizon in
  // front and joins them without a separator.
  std::string (*noneNote)(const Plan&, const std::string& target);
  std::string (*everyNote)(const Plan&, const std::string& target);
};

// The values are matched to members by position. Neighbours such as answer and other share a type,
// so swapping them would still compile and exchange the two columns.
const Question kRateQuestion = {
    "Safe withdrawal rates: the highest rate, in steps of 0.01%, with survival of at least %s at "
    "that rate and at every lower one",
    PlanSpending::kOmitted,
    nullptr,
    {"", "start years", "safe rate", "expenses", "survival", "next rate", "survival"},
    {"years", "startYears", "safeRate", "annualExpenses", "survivalPercent", "nextRate",
     "nextSurvivalPercent"},
    {"safeRate", "annualExpenses", "survivalPercent", "nextRate", "nextSurvivalPercent"},
    [](const Plan&, std::int32_t step) { return RateOfStep(step); },
    [](const Plan& plan, std::int32_t step) { return ExpensesAt(plan, step); },
    [](const Plan&, std::int32_t step) { return RateText(step); },
    [](const Plan& plan, std::int32_t step) { return MoneyText(ExpensesAt(plan, step)); },
    [](const Plan&, const std::string& target) {
      return ": survival is below " + target + " already at 0.01%\n";
    },
    [](const Plan&, const std::string& target) {
      return ": survival is at least " + target +
             " at every rate up to 100.00%, where the scan stops\n";
    },
};

const Question kFundsQuestion = {
    "Funds needed: the smallest funds of which the expenses are a rate in steps of 0.01%, with "
    "survival of at least %s at those funds and at every larger step",
    PlanSpending::kExpensesOnly,
    "funds",
    {"", "start years", "funds needed", "rate", "survival", "next funds", "survival"},
    {"years", "startYears", "fundsNeeded", "withdrawalRate", "survivalPercent", "nextFunds",
     "nextSurvivalPercent"},
    {"fundsNeeded", "withdrawalRate", "survivalPercent", "nextFunds", "nextSurvivalPercent"},
    [](const Plan& plan, std::int32_t step) { return FundsAt(plan, step); },
    [](const Plan&, std::int32_t step) { return RateOfStep(step); },
    [](const Plan& plan, std::int32_t step) { return MoneyText(FundsAt(plan, step)); },
    [](const Plan&, std::int32_t step) { return RateText(step); },
    [](const Plan& plan, const std::string& target) {
      return ": survival is below " + target + " already at funds of " +
             MoneyText(FundsAt(plan, 1)) + " (0.01%)\n";
    },
    [](const Plan& plan, const std::string& target) {
      return ": survival is at least " + target + " at every step down to funds of " +
             MoneyText(FundsAt(plan, kRateSteps)) + " (100.00%), where the scan stops\n";
    },
};

std::string AnswerText(const Question& q, const Plan& plan, std::int32_t target,
                       const SafeRates& answers) {
  const std::string targetText = std::to_string(target) + "%";
  std::string text = q.title;
  text.replace(text.find("%s"), 2, targetText);
  text += "\n" + PlanSummary(plan, q.spending) + "\n";
  std::vector<std::vector<std::string>> rows = {q.textHeader};
  // Collected apart from the rows, so that the explanations follow the finished table instead of
  // breaking it up.
  std::string notes;
  for (const SafeRate& r : answers) {
    std::vector<std::string> row = {HorizonHeader(r.years), std::to_string(r.startYears)};
    // Nothing was scanned here, so the row ends after its two cells. Going on would add a note
    // about survival that no start year backs.
    if (r.startYears == 0) {
      notes += NoStartYearsNote(plan, r.years);
      rows.push_back(row);
      continue;
    }
    // Steps count from 1, so 0 stands for no safe step at all.
    if (r.safeStep > 0) {
      row.push_back(q.answerText(plan, r.safeStep));
      row.push_back(q.otherText(plan, r.safeStep));
      row.push_back(std::to_string(r.safeSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", "", ""});
      notes += HorizonHeader(r.years) + q.noneNote(plan, targetText);
    }
    if (r.nextStep > 0) {
      row.push_back(q.answerText(plan, r.nextStep));
      row.push_back(std::to_string(r.nextSurvival) + "%");
    } else {
      row.insert(row.end(), {"none", ""});
      notes += HorizonHeader(r.years) + q.everyNote(plan, targetText);
    }
    rows.push_back(row);
  }
  text += TextTable(rows);
  if (!notes.empty()) text += "\n" + notes;
  return text;
}

// Missing answers become empty fields, so each line keeps the header's seven columns. CSV carries
// no notes; a startYears of 0 is what sets an unscanned horizon apart.
std::string AnswerCsv(const Question& q, const Plan& plan, const SafeRates& answers) {
  std::string csv = CsvLine(q.csvHeader);
  for (const SafeRate& r : answers) {
    std::vector<std::string> fields = {std::to_string(r.years), std::to_string(r.startYears)};
    if (r.safeStep > 0) {
      fields.insert(fields.end(),
                    {ShortestDecimal(q.answer(plan, r.safeStep)),
                     ShortestDecimal(q.other(plan, r.safeStep)), std::to_string(r.safeSurvival)});
    } else {
      fields.insert(fields.end(), {"", "", ""});
    }
    if (r.nextStep > 0) {
      fields.insert(fields.end(),
                    {ShortestDecimal(q.answer(plan, r.nextStep)), std::to_string(r.nextSurvival)});
    } else {
      fields.insert(fields.end(), {"", ""});
    }
    csv += CsvLine(fields);
  }
  return csv;
}

// Missing answers are written as null rather than dropped, so each horizon object has the same
// keys.
std::string AnswerJson(const Question& q, const Plan& plan, std::int32_t target,
                       const SafeRates& answers) {
  std::vector<std::string> horizons;
  for (const SafeRate& r : answers) {
    JsonObject object;
    object.Integer("years", r.years).Integer("startYears", r.startYears);
    if (r.safeStep > 0) {
      object.Number(q.jsonKeys[0], q.answer(plan, r.safeStep))
          .Number(q.jsonKeys[1], q.other(plan, r.safeStep))
          .Integer(q.jsonKeys[2], r.safeSurvival);
    } else {
      object.Null(q.jsonKeys[0]).Null(q.jsonKeys[1]).Null(q.jsonKeys[2]);
    }
    if (r.nextStep > 0) {
      object.Number(q.jsonKeys[3], q.answer(plan, r.nextStep))
          .Integer(q.jsonKeys[4], r.nextSurvival);
    } else {
      object.Null(q.jsonKeys[3]).Null(q.jsonKeys[4]);
    }
    horizons.push_back(object.str());
  }
  JsonObject json;
  json.Add("plan", PlanJson(plan, q.spending)).Add("history", HistoryJson(plan));
  if (q.jsonFor) json.Add("for", JsonString(q.jsonFor));
  return json.Integer("target", target).Add("horizons", JsonArray(horizons)).str() + "\n";
}

}  // namespace

SolveCommand::SolveCommand(CLI::App& app)
    : m_app(&app),
      m_subcommand(app.add_subcommand(
          "solve",
          "The highest safe withdrawal rate of every horizon, in steps of 0.01%, or the funds "
          "needed for given expenses")) {
  // The parser writes into m_question and m_target by reference, so this object must stay where it
  // is until parsing is over. Their initial values serve as the defaults.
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

// Checks run in a fixed order and the first failure is returned. The question comes first because
// it decides which plan options are refused.
Checked<std::string> SolveCommand::Run(const Plan& plan, OutputFormat format) const {
  const std::string question = AsciiLowercase(m_question);
  if (question != "rate" && question != "funds") {
    return RefuseValue("--for", m_question, "is neither rate nor funds");
  }
  // Asks the parser rather than the plan, since a plan holds expenses and funds whether or not
  // they were typed.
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
      // Built directly because there is no typed value to quote.
      return Refusal{"--expenses: solve --for funds needs the expenses whose funds it finds",
                     "--expenses"};
    }
    // Step 1 gives the largest funds, 10,000 times the expenses, so if it is finite every later
    // step is too. Expenses of 1e305 would give 1e309, beyond a double.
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
  // A target of 0 would be met by any rate and so would answer nothing.
  if (percent < 1 || percent > 100) {
    return RefuseValue("--target", m_target, "must be from 1 to 100");
  }

  // This choice and the solver's below must agree: the writers turn steps into dollars through q
  // alone.
  const Question& q = forFunds ? kFundsQuestion : kRateQuestion;
  const SafeRates answers = forFunds
                                ? SolveFundsNeeded(*plan.history, plan.settings,
                                                   plan.replenishBonds, plan.repayMargin, percent)
                                : SolveSafeRates(*plan.history, plan.settings, plan.replenishBonds,
                                                 plan.repayMargin, percent);
  switch (format) {
    case OutputFormat::Text:
      return AnswerText(q, plan, percent, answers);
    case OutputFormat::Csv:
      return AnswerCsv(q, plan, answers);
    case OutputFormat::Json:
      return AnswerJson(q, plan, percent, answers);
  }
  // Reached only if format holds none of the three values above.
  return std::string();
}

}  // namespace kestrum::cli
