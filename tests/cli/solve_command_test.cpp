// kestrum-cli solve as a user runs it: the built program's safe rates
// checked against the solver and, at the printed rates, against the
// results grid's own survival texts; its refusals against the one-line
// message, the exit status and an empty stdout.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "cli_runner.h"
#include "model/calculator_settings.h"
#include "model/format_text.h"
#include "model/result_column.h"
#include "model/withdrawal_solver.h"
#include "tests/fixtures/settings.h"

namespace kestrum::cli_test {
namespace {

const char kStartingPlanText[] =
    "Safe withdrawal rates: the highest rate, in steps of 0.01%, with survival of at least 100% "
    "at that rate and at every lower one\n"
    "Plan: funds $1000, 2 years of expenses in bonds, margin at 2% over the one-year rate, "
    "replenish bonds, repay margin, sell signal \"Funds keep pace with spending\", start years "
    "from 1871, history 1871\u20131998\n"
    "\n"
    "          start years  safe rate  expenses  survival  next rate  survival\n"
    "10 years          117      7.12%       $71      100%      7.13%       99%\n"
    "20 years          107      3.83%       $38      100%      3.84%       99%\n"
    "30 years           97      3.39%       $34      100%      3.40%       98%\n"
    "40 years           87      3.87%       $39      100%      3.88%       98%\n"
    "50 years           77      3.87%       $39      100%      3.88%       98%\n";

TEST(CliSolveTest, StartingPlanAsText) {
  const CliRun run = RunCli1998({"solve"});
  ExpectSuccess(run);
  EXPECT_EQ(run.out, kStartingPlanText);
}

// The survival the results grid shows for a horizon at a printed rate.
int GridSurvival(CalculatorSettings settings, bool replenish, bool repay, int years, double rate) {
  // The settings are a copy, so the caller's case keeps its own rate. Expenses are worked out
  // again from the new rate, or the two fields would describe different plans.
  settings.m_withdrawalRate = rate;
  settings.m_annualExpenses = ExpensesFromRate(settings.m_initialFunds, rate);
  // The survival text is the column's first entry. stoi reads its leading digits and ignores what
  // follows them.
  return std::stoi(FormatResultColumn(History1871To1998(), settings, years, replenish, repay)[0]);
}

// The arguments and the remaining fields describe the same plan twice, once for the program and
// once for the solver. A change to one side needs the same change on the other, or the comparison
// fails for the wrong reason.
struct SolveCase {
  const char* name;
  std::vector<std::string> args;
  CalculatorSettings settings;
  bool replenish;
  bool repay;
  int target;
};

using fixtures::Settings;

// What a case's arguments leave out must appear in its settings as the program's default. The
// first case gives no plan option and so spells out funds 1000, 2 bond years, margin at 2%, start
// years from 1871 and both flags on. The third gives no target and expects 100.
const SolveCase kSolveCases[] = {
    {"starting plan, target 95",
     {"solve", "--target", "95", "--format", "json"},
     Settings(1000, 2, true, 2, 1871, false),
     true,
     true,
     95},
    {"options after the command",
     {"solve", "--funds", "250000", "--trigger", "high", "--no-repay", "--target", "90", "--format",
      "json"},
     Settings(250000, 2, true, 2, 1871, true),
     true,
     false,
     90},
    {"options before the command",
     {"--bond-years", "0", "--no-margin", "--earliest", "1900", "--format", "json", "solve"},
     Settings(1000, 0, false, 2, 1900, false),
     true,
     true,
     100},
};

// Every horizon's JSON is the solver's answer, and at the printed rates the
// results grid shows the printed survival: at least the target at the safe
// rate, less at the next.
TEST(CliSolveTest, JsonRatesAreTheSolversAndTheGridsSurvival) {
  for (const SolveCase& c : kSolveCases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli1998(c.args);
    ExpectSuccess(run);
    EXPECT_EQ(JsonValues(run.out, "target"), std::vector<std::string>{std::to_string(c.target)});
    const SafeRates expected =
        SolveSafeRates(History1871To1998(), c.settings, c.replenish, c.repay, c.target);
    const std::vector<std::string> years = JsonValues(run.out, "years");
    const std::vector<std::string> safe = JsonValues(run.out, "safeRate");
    const std::vector<std::string> expenses = JsonValues(run.out, "annualExpenses");
    const std::vector<std::string> survival = JsonValues(run.out, "survivalPercent");
    const std::vector<std::string> next = JsonValues(run.out, "nextRate");
    const std::vector<std::string> nextSurvival = JsonValues(run.out, "nextSurvivalPercent");
    ASSERT_EQ(years.size(), 5u);
    ASSERT_EQ(safe.size(), 5u);
    ASSERT_EQ(expenses.size(), 5u);
    ASSERT_EQ(survival.size(), 5u);
    ASSERT_EQ(next.size(), 5u);
    ASSERT_EQ(nextSurvival.size(), 5u);
    for (int h = 0; h < kHorizonCount; ++h) {
      const SafeRate& r = expected[h];
      SCOPED_TRACE(r.years);
      ASSERT_GT(r.safeStep, 0);
      ASSERT_GT(r.nextStep, 0);
      EXPECT_EQ(years[h], std::to_string(r.years));
      EXPECT_EQ(ParseNumber(safe[h]), RateOfStep(r.safeStep));
      EXPECT_EQ(ParseNumber(expenses[h]),
                ExpensesFromRate(c.settings.m_initialFunds, RateOfStep(r.safeStep)));
      EXPECT_EQ(ParseNumber(next[h]), RateOfStep(r.nextStep));
      const int atSafe =
          GridSurvival(c.settings, c.replenish, c.repay, r.years, ParseNumber(safe[h]));
      const int atNext =
          GridSurvival(c.settings, c.replenish, c.repay, r.years, ParseNumber(next[h]));
      EXPECT_EQ(survival[h], std::to_string(atSafe));
      EXPECT_EQ(nextSurvival[h], std::to_string(atNext));
      EXPECT_GE(atSafe, c.target);
      EXPECT_LT(atNext, c.target);
    }
  }
}

TEST(CliSolveTest, CsvOneLinePerHorizon) {
  const CliRun run = RunCli1998({"solve", "--format", "csv"});
  ExpectSuccess(run);
  EXPECT_EQ(run.out,
            "years,startYears,safeRate,annualExpenses,survivalPercent,nextRate,"
            "nextSurvivalPercent\n"
            "10,117,7.12,71.2,100,7.13,99\n"
            "20,107,3.83,38.300000000000004,100,3.84,99\n"
            "30,97,3.39,33.9,100,3.4,98\n"
            "40,87,3.87,38.7,100,3.88,98\n"
            "50,77,3.87,38.7,100,3.88,98\n");
}

// Horizons without start years say so: null in JSON, empty in CSV, a note
// in text.
TEST(CliSolveTest, HorizonsWithoutStartYears) {
  const CliRun json = RunCli1998({"solve", "--earliest", "1960", "--format", "json"});
  ExpectSuccess(json);
  EXPECT_EQ(JsonValues(json.out, "startYears"),
            (std::vector<std::string>{"28", "18", "8", "0", "0"}));
  const std::vector<std::string> safe = JsonValues(json.out, "safeRate");
  const std::vector<std::string> next = JsonValues(json.out, "nextRate");
  ASSERT_EQ(safe.size(), 5u);
  ASSERT_EQ(next.size(), 5u);
  for (int h = 3; h < 5; ++h) {
    EXPECT_EQ(safe[h], "null");
    EXPECT_EQ(next[h], "null");
  }
  EXPECT_NE(safe[2], "null");
  EXPECT_EQ(JsonValues(json.out, "survivalPercent")[4], "null");
  EXPECT_EQ(JsonValues(json.out, "nextSurvivalPercent")[4], "null");

  const CliRun csv = RunCli1998({"solve", "--earliest", "1988", "--format", "csv"});
  ExpectSuccess(csv);
  EXPECT_EQ(csv.out,
            "years,startYears,safeRate,annualExpenses,survivalPercent,nextRate,"
            "nextSurvivalPercent\n"
            "10,0,,,,,\n20,0,,,,,\n30,0,,,,,\n40,0,,,,,\n50,0,,,,,\n");

  const CliRun text = RunCli1998({"solve", "--earliest", "1960"});
  ExpectSuccess(text);
  EXPECT_NE(text.out.find("50 years            0\n"), std::string::npos) << text.out;
  EXPECT_NE(
      text.out.find("\n40 years: no start years; the last with 40 years of history after it is "
                    "1957\n50 years: no start years; the last with 50 years of history after it "
                    "is 1947\n"),
      std::string::npos)
      << text.out;
}

// The survival the results grid shows for a horizon when the expenses are
// kept and the funds typed in are the printed ones.
int GridSurvivalAtFunds(CalculatorSettings settings, bool replenish, bool repay, int years,
                        double funds) {
  settings.m_initialFunds = funds;
  settings.m_withdrawalRate = RateFromExpenses(settings.m_annualExpenses, funds);
  return std::stoi(FormatResultColumn(History1871To1998(), settings, years, replenish, repay)[0]);
}

CalculatorSettings WithExpenses(CalculatorSettings settings, double expenses) {
  settings.m_annualExpenses = expenses;
  return settings;
}

const SolveCase kFundsCases[] = {
    {"40000 a year, target 100",
     {"solve", "--for", "funds", "--expenses", "40000", "--history", "1998", "--format", "json"},
     WithExpenses(Settings(1000, 2, true, 2, 1871, false), 40000),
     true,
     true,
     100},
    {"options before the command, target 90",
     {"--expenses", "12345.67", "--trigger", "high", "--no-repay", "--bond-years", "4", "--history",
      "1998", "--format", "json", "solve", "--for", "FUNDS", "--target", "90"},
     WithExpenses(Settings(1000, 4, true, 2, 1871, true), 12345.67),
     true,
     false,
     90},
};

// Every horizon's funds are the funds solver's, the same steps as the rate
// solver's, and typed into the window with the expenses kept they give the
// printed survival: at least the target there, less at the next funds.
TEST(CliSolveTest, FundsNeededJsonIsTheSolversAndTheGridsSurvival) {
  for (const SolveCase& c : kFundsCases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args);
    ExpectSuccess(run);
    EXPECT_EQ(JsonValues(run.out, "for"), std::vector<std::string>{"\"funds\""});
    EXPECT_EQ(JsonValues(run.out, "annualExpenses"),
              std::vector<std::string>{ShortestDecimal(c.settings.m_annualExpenses)});
    EXPECT_TRUE(JsonValues(run.out, "initialFunds").empty()) << "the funds are the answer";
    const SafeRates expected =
        SolveFundsNeeded(History1871To1998(), c.settings, c.replenish, c.repay, c.target);
    const SafeRates rates =
        SolveSafeRates(History1871To1998(), c.settings, c.replenish, c.repay, c.target);
    const std::vector<std::string> needed = JsonValues(run.out, "fundsNeeded");
    const std::vector<std::string> rate = JsonValues(run.out, "withdrawalRate");
    const std::vector<std::string> survival = JsonValues(run.out, "survivalPercent");
    const std::vector<std::string> next = JsonValues(run.out, "nextFunds");
    const std::vector<std::string> nextSurvival = JsonValues(run.out, "nextSurvivalPercent");
    ASSERT_EQ(needed.size(), 5u);
    ASSERT_EQ(rate.size(), 5u);
    ASSERT_EQ(survival.size(), 5u);
    ASSERT_EQ(next.size(), 5u);
    ASSERT_EQ(nextSurvival.size(), 5u);
    for (int h = 0; h < kHorizonCount; ++h) {
      const SafeRate& r = expected[h];
      SCOPED_TRACE(r.years);
      ASSERT_GT(r.safeStep, 0);
      ASSERT_GT(r.nextStep, 0);
      EXPECT_EQ(r.safeStep, rates[h].safeStep);
      const double expenses = c.settings.m_annualExpenses;
      EXPECT_EQ(ParseNumber(needed[h]), (expenses * 100) / (r.safeStep / 100.0));
      EXPECT_EQ(ParseNumber(rate[h]), RateOfStep(r.safeStep));
      EXPECT_EQ(ParseNumber(next[h]), (expenses * 100) / (r.nextStep / 100.0));
      const int atNeeded =
          GridSurvivalAtFunds(c.settings, c.replenish, c.repay, r.years, ParseNumber(needed[h]));
      const int atNext =
          GridSurvivalAtFunds(c.settings, c.replenish, c.repay, r.years, ParseNumber(next[h]));
      EXPECT_EQ(survival[h], std::to_string(atNeeded));
      EXPECT_EQ(nextSurvival[h], std::to_string(atNext));
      EXPECT_GE(atNeeded, c.target);
      EXPECT_LT(atNext, c.target);
    }
  }
}

TEST(CliSolveTest, FundsNeededAsTextAndCsv) {
  const CliRun text =
      RunCli({"solve", "--for", "funds", "--expenses", "40000", "--history", "1998"});
  ExpectSuccess(text);
  EXPECT_EQ(text.out,
            "Funds needed: the smallest funds of which the expenses are a rate in steps of 0.01%, "
            "with survival of at least 100% at those funds and at every larger step\n"
            "Plan: expenses $40000, 2 years of expenses in bonds, margin at 2% over the one-year "
            "rate, replenish bonds, repay margin, sell signal \"Funds keep pace with spending\", "
            "start years from 1871, history 1871\u20131998\n"
            "\n"
            "          start years  funds needed   rate  survival  next funds  survival\n"
            "10 years          117       $561798  7.12%      100%     $561010       99%\n"
            "20 years          107      $1044386  3.83%      100%    $1041667       99%\n"
            "30 years           97      $1179941  3.39%      100%    $1176471       98%\n"
            "40 years           87      $1033592  3.87%      100%    $1030928       98%\n"
            "50 years           77      $1033592  3.87%      100%    $1030928       98%\n");

  const CliRun csv = RunCli({"solve", "--for", "funds", "--expenses", "40000", "--history", "1998",
                             "--earliest", "1960", "--format", "csv"});
  ExpectSuccess(csv);
  EXPECT_EQ(csv.out,
            "years,startYears,fundsNeeded,withdrawalRate,survivalPercent,nextFunds,"
            "nextSurvivalPercent\n"
            "10,28,561797.7528089888,7.12,100,561009.8176718092,96\n"
            "20,18,1044386.4229765013,3.83,100,1041666.6666666667,94\n"
            "30,8,1179941.0029498525,3.39,100,1176470.5882352942,87\n"
            "40,0,,,,,\n50,0,,,,,\n");
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // the whole of stderr
};

const RefusalCase kRefusals[] = {
    {"TargetZero",
     {"solve", "--target", "0"},
     "kestrum-cli: --target: \"0\" must be from 1 to 100\n"},
    {"TargetAbove100",
     {"solve", "--target", "101"},
     "kestrum-cli: --target: \"101\" must be from 1 to 100\n"},
    {"TargetNegative",
     {"solve", "--target=-5"},
     "kestrum-cli: --target: \"-5\" must be from 1 to 100\n"},
    {"TargetFraction",
     {"solve", "--target", "95.5"},
     "kestrum-cli: --target: \"95.5\" is not a whole number\n"},
    {"TargetPercentSign",
     {"solve", "--target", "95%"},
     "kestrum-cli: --target: \"95%\" is not a number\n"},
    {"TargetEmpty", {"solve", "--target", ""}, "kestrum-cli: --target: \"\" is not a number\n"},
    {"TargetHuge",
     {"solve", "--target", "99999999999"},
     "kestrum-cli: --target: \"99999999999\" is out of range\n"},
    {"RateGiven",
     {"solve", "--rate", "4"},
     "kestrum-cli: --rate: \"4\" cannot be given to solve, which finds the rate itself\n"},
    {"ExpensesGiven",
     {"--expenses", "40", "solve"},
     "kestrum-cli: --expenses: \"40\" cannot be given to solve, which finds the rate itself\n"},
    {"FundsGivenForFunds",
     {"solve", "--for", "funds", "--expenses", "40000", "--funds", "1000000"},
     "kestrum-cli: --funds: \"1000000\" cannot be given to solve --for funds, which finds the "
     "funds\n"},
    {"RateGivenForFunds",
     {"--rate", "4", "solve", "--for", "funds"},
     "kestrum-cli: --rate: \"4\" cannot be given to solve --for funds, which finds the funds\n"},
    {"NoExpensesForFunds",
     {"solve", "--for", "funds"},
     "kestrum-cli: --expenses: solve --for funds needs the expenses whose funds it finds\n"},
    {"ExpensesTooLargeForFunds",
     {"solve", "--for", "funds", "--expenses", "1e305"},
     "kestrum-cli: --expenses: \"1e305\" gives funds out of range\n"},
    {"UnknownQuestion",
     {"solve", "--for", "income"},
     "kestrum-cli: --for: \"income\" is neither rate nor funds\n"},
    {"BadPlanOption",
     {"solve", "--funds", "2,00"},
     "kestrum-cli: --funds: \"2,00\" is not a number\n"},
    {"BadFormat",
     {"solve", "--format", "xml"},
     "kestrum-cli: --format: \"xml\" is not text, csv or json\n"},
    {"PathOption", {"solve", "--horizon", "10"}, "kestrum-cli: unknown option --horizon\n"},
    {"MistypedTarget",
     {"solve", "--targt", "90"},
     "kestrum-cli: unknown option --targt (did you mean --target?)\n"},
};

TEST(CliSolveTest, RefusalsAreOneLineExitTwoNothingOnStdout) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    ExpectRefusal(c.args, c.message);
  }
}

// The general help has to name the command, and the command's own help has to name its option.
// Only these words are looked for, so the rest of the help can be reworded freely.
TEST(CliSolveTest, HelpNamesTheCommandAndItsTarget) {
  const CliRun run = RunCli({"--help"});
  ExpectSuccess(run);
  EXPECT_NE(run.out.find("solve"), std::string::npos);
  const CliRun solve = RunCli({"solve", "--help"});
  ExpectSuccess(solve);
  EXPECT_NE(solve.out.find("--target"), std::string::npos);
}

}  // namespace
}  // namespace kestrum::cli_test
