// kestrum-cli with other income, other spending and a fee: a retiree's
// plans over 1871-2026, the path's income and withdrawal columns, and the
// plan's flows in its line and its JSON, in the order they were given.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "engine/path_simulation.h"
#include "model/path_plan.h"
#include "model/plan_request.h"
#include "tests/fixtures/retiree_plans.h"

namespace kestrum::cli_test {
namespace {

// Each option becomes two arguments, the name with "--" in front and then its value, so {"funds",
// "1000000"} gives "--funds" and "1000000". The options keep their order.
std::vector<std::string> Arguments(const fixtures::RetireePlan& plan) {
  std::vector<std::string> args;
  for (const auto& [name, value] : plan.options) {
    args.push_back("--" + name);
    args.push_back(value);
  }
  return args;
}

// The plan the options give, as the model resolves them.
Plan PlanOf(const std::vector<std::pair<std::string, std::string>>& options) {
  PlanRequest request;
  // A result that tests false means the option was accepted. EXPECT is used because a fatal ASSERT
  // cannot stand in a function that returns a value, so the loop goes on after a refusal.
  for (const auto& [name, value] : options) EXPECT_FALSE(SetPlanOption(request, name, value));
  // std::get throws when ResolvePlan yields anything but a Plan, and the exception fails the
  // calling test.
  return std::get<Plan>(ResolvePlan(request));
}

// Splits at each comma and newline and drops "\r", so "a,b\r\nc,\n" gives {"a","b"} and {"c",""}.
// A row is stored when its "\n" arrives, so text after the last newline is not returned. Quotes
// have no special meaning here, so a field must not contain a comma.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::string field;
  std::vector<std::string> row;
  for (const char c : csv) {
    if (c == '\r') continue;
    if (c == ',' || c == '\n') {
      row.push_back(field);
      field.clear();
      // A moved-from vector has an unspecified content; the clear makes it surely empty for the
      // next row.
      if (c == '\n') rows.push_back(std::move(row)), row.clear();
    } else {
      field += c;
    }
  }
  return rows;
}

TEST(CliFlowsTest, ARetireesPlansOver1871To2026) {
  for (const fixtures::RetireePlan& plan : fixtures::RetireePlans()) {
    SCOPED_TRACE(plan.name);
    std::vector<std::string> args = Arguments(plan);
    args.insert(args.end(), {"--format", "json"});
    const CliRun run = RunCli(args);
    ExpectSuccess(run);
    const std::vector<std::string> survival = JsonValues(run.out, "survivalPercent");
    const std::vector<std::string> median = JsonValues(run.out, "median");
    // The sizes are asserted because the indexes below would otherwise read past the end. Index 2
    // is the 30-year horizon and index 4 the 50-year one.
    ASSERT_EQ(survival.size(), 5u);
    ASSERT_EQ(median.size(), 5u);
    EXPECT_EQ(survival[2], std::to_string(plan.survival30));
    EXPECT_EQ(std::llround(ParseNumber(median[2])), plan.median30);
    EXPECT_EQ(survival[4], std::to_string(plan.survival50));
  }
}

// Each year's income, and the withdrawal the expenses leave after it, in
// text and CSV when the plan has flows, always in JSON; the last year's
// net worth is the engine's path of the plan.
TEST(CliFlowsTest, PathShowsEachYearsIncomeAndWithdrawal) {
  // The two flows overlap in years 8 to 12, so the income column has to show their sum and not
  // just one of them.
  const std::vector<std::pair<std::string, std::string>> options = {
      {"history", "1998"},    {"funds", "1000000"},
      {"expenses", "40000"},  {"spending", "15000,1-12,fixed,Mortgage"},
      {"income", "20000,8-"}, {"fee", "0.2"}};
  std::vector<std::string> args;
  for (const auto& [name, value] : options) args.insert(args.end(), {"--" + name, value});
  args.insert(args.end(), {"path", "--start", "1929", "--horizon", "20"});

  // The format goes into a copy, so the same plan in args can be run again below as text and as
  // JSON.
  std::vector<std::string> csvArgs = args;
  csvArgs.insert(csvArgs.end(), {"--format", "csv"});
  const CliRun csv = RunCli(csvArgs);
  ExpectSuccess(csv);
  const auto rows = CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"year", "sellSignal", "income", "withdrawal", "stocks",
                                      "bonds", "marginDebt", "nextExpenses", "netWorth"}));
  // The first row has no row before it to give its expenses, so they start at the plan's own
  // 40000; later rows take theirs from nextExpenses of the row before.
  double expenses = 40000;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r][0]);
    const double income = ParseNumber(rows[r][2]);
    // Spending counts as negative income, so an income of -15000 against expenses of 40000 makes a
    // withdrawal of 55000.
    EXPECT_EQ(ParseNumber(rows[r][3]), expenses - income);
    EXPECT_EQ(income < 0, r <= 7) << "the mortgage alone until Social Security in year 8";
    expenses = ParseNumber(rows[r][7]);
  }
  const Plan plan = PlanOf(options);
  const int start = History1871To1998().YearToIndex(1929);
  // Row 20 is the last of the 20 years, as row 0 is the header. The engine is called directly
  // here, and the comparison is exact, so the CSV must carry enough digits to read back to the
  // same double.
  EXPECT_EQ(
      ParseNumber(rows[20][8]),
      SimulatePath(History1871To1998(), PathPlanOf(plan.settings, true, true), start, start + 20));

  const CliRun text = RunCli(args);
  ExpectSuccess(text);
  const std::size_t header = text.out.find("Year  Signal");
  // Fatal, since substr throws when it starts at npos.
  ASSERT_NE(header, std::string::npos) << text.out;
  const std::string headings = text.out.substr(header, text.out.find('\n', header) - header);
  EXPECT_LT(headings.find("Signal"), headings.find("Income")) << headings;
  EXPECT_LT(headings.find("Income"), headings.find("Withdrawal")) << headings;
  EXPECT_LT(headings.find("Withdrawal"), headings.find("Stocks")) << headings;

  for (const bool flows : {true, false}) {
    SCOPED_TRACE(flows ? "with flows" : "without");
    std::vector<std::string> jsonArgs =
        flows ? args : std::vector<std::string>{"path", "--start", "1929", "--horizon", "20"};
    jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
    const CliRun json = RunCli(jsonArgs);
    ExpectSuccess(json);
    EXPECT_EQ(JsonValues(json.out, "income").size(), 20u);
    EXPECT_EQ(JsonValues(json.out, "withdrawal").size(), 20u);
    // With no flows the first income is 0, so the first withdrawal is the starting plan's whole
    // expenses, 50.
    if (!flows) {
      EXPECT_EQ(JsonValues(json.out, "income")[0], "0");
      EXPECT_EQ(JsonValues(json.out, "withdrawal")[0], "50");
      const CliRun plainCsv = RunCli({"path", "--start", "1929", "--format", "csv"});
      // Seven is the nine columns above less income and withdrawal.
      EXPECT_EQ(CsvRows(plainCsv.out)[0].size(), 7u) << "a plain plan's columns stay as they were";
    }
  }
}

// The flows add up in the order the command line gives them, income and
// spending mixed and before or after the command's name; the plan line and
// JSON name each one.
TEST(CliFlowsTest, ThePlanNamesItsFlowsInTheOrderGiven) {
  const CliRun run =
      RunCli({"--income", "20000,8-,prices,Social Security", "--spending", "15000,1-12,fixed",
              "grid", "--income", "9000,3,fixed-then-prices", "--fee", "0.25%"});
  ExpectSuccess(run);
  const std::string line = run.out.substr(0, run.out.find('\n'));
  // The text runs from the percentage before the flows to the bonds after them, so an extra,
  // missing or reordered flow breaks the match.
  EXPECT_NE(line.find("(5.00%), income $20000 a year from year 8 with prices (Social Security), "
                      "spending $15000 a year in years 1\u201312 fixed, income $9000 a year in "
                      "year 3 fixed then with prices, fee 0.25% of the stocks a year, 2 years of "
                      "expenses in bonds, "),
            std::string::npos)
      << line;

  const CliRun json =
      RunCli({"--income", "20000,8-,prices,Social Security", "--spending", "15000,1-12,fixed",
              "--income", "9000,3,fixed-then-prices", "--fee", "0.25%", "--format", "json"});
  ExpectSuccess(json);
  // Spending appears as a negative amount, an open end as null, a single year as the same first
  // and last year, and a missing name as an empty string.
  const std::string flows =
      "\"flows\": [{\"amount\": 20000, \"firstYear\": 8, \"lastYear\": null, \"growth\": "
      "\"prices\", \"name\": \"Social Security\"}, {\"amount\": -15000, \"firstYear\": 1, "
      "\"lastYear\": 12, \"growth\": \"fixed\", \"name\": \"\"}, {\"amount\": 9000, "
      "\"firstYear\": 3, \"lastYear\": 3, \"growth\": \"fixed-then-prices\", \"name\": \"\"}], "
      "\"fee\": 0.25}";
  EXPECT_NE(json.out.find("\"earliestYear\": 1871, " + flows), std::string::npos) << json.out;
}

}  // namespace
}  // namespace kestrum::cli_test
