// kestrum-cli as a user runs it: the built program with arguments, its
// outputs checked against the calculator's figures and its refusals
// against the one-line message, the exit status and an empty stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli_runner.h"
#include "engine/path_simulation.h"
#include "engine/start_year_sweep.h"
#include "model/named_history.h"
#include "model/path_plan.h"
#include "model/result_column.h"
#include "tests/fixtures/starting_grid.h"

namespace kestrum::cli_test {
namespace {

// The starting plan's grid as text: its plan line, then the dialog's
// texts under right-aligned headings.
std::string StartingGridText() {
  // The plan line and headings are spelled out, so a change of wording or spacing fails the tests
  // that compare with this text. The heading line fits the cells below: 8 characters for the
  // label, then 10 for a column, with "10 years" right-aligned in them.
  std::string text =
      "Plan: funds $1000, expenses $50 (5.00%), 2 years of expenses in bonds, margin at 2% over "
      "the one-year rate, replenish bonds, repay margin, sell signal \"Funds keep pace with "
      "spending\", start years from 1871, history 1871\u20131998\n"
      "\n"
      "          10 years  20 years  30 years  40 years  50 years\n";
  char line[128];
  // The fixture holds columns and the output holds rows, so the outer loop goes over rows and
  // picks the same row from each column.
  for (int row = 0; row < kResultRowCount; ++row) {
    std::snprintf(line, sizeof line, "%-8s", kResultRowLabels[row]);
    text += line;
    for (const auto& column : fixtures::kStartingGrid) {
      // The size is passed as the precision, so the cell needs no terminator, while the width of
      // 10 aligns it to the right.
      std::snprintf(line, sizeof line, "%10.*s", static_cast<int>(column[row].size()),
                    column[row].data());
      text += line;
    }
    text += '\n';
  }
  return text;
}

// Just the beginning of the output: it ends after the plan object and its comma, and
// JsonStartingPlan compares it as a prefix. The figures that follow are checked against the model
// instead.
const char kStartingPlanJson[] =
    "{\"plan\": {\"initialFunds\": 1000, \"withdrawalRate\": 5, \"annualExpenses\": 50, "
    "\"bondYears\": 2, \"useMargin\": true, \"marginPremium\": 2, \"replenishBonds\": true, "
    "\"repayMargin\": true, \"sellAtHigh\": false, \"earliestYear\": 1871}, ";

TEST(CliGridTest, DefaultIsTheStartingPlansGridAsText) {
  // No arguments, the command's name alone and the format's name alone must lead to the same
  // output, which shows that grid and text are the defaults.
  for (const auto& args : {std::vector<std::string>{}, {"grid"}, {"--format", "text"}}) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    const CliRun run = RunCli1998(args);
    ExpectSuccess(run);
    EXPECT_EQ(run.out, StartingGridText());
  }
}

// kestrum-cli starts on 1871-2026, as the window does, and names it.
TEST(CliGridTest, TheDefaultHistoryIs1871To2026) {
  const CliRun run = RunCli({});
  ExpectSuccess(run);
  // Comparing whole outputs shows that the default equals the explicit choice. The next check
  // shows that the choice matters at all, since a program that ignored --history would pass this
  // one.
  EXPECT_EQ(run.out, RunCli({"--history", "2026"}).out);
  EXPECT_NE(run.out, RunCli1998({}).out);
  EXPECT_NE(run.out.find("history 1871\u20132026\n"), std::string::npos) << run.out;
  EXPECT_NE(RunCli({"--format", "json"}).out.find("\"lastYear\": 2026"), std::string::npos);
}

// Splits on commas and newlines and knows no quoting, so a field must not contain a comma. The
// text has to end with a newline, because the next line is taken to start one past it.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find('\n', at);
    std::vector<std::string> fields;
    for (std::size_t f = at;;) {
      const std::size_t comma = csv.find(',', f);
      // A comma beyond the line's end belongs to a later line, so the rest of this line is its
      // last field. A line that ends in a comma gets an empty last field: "a,," gives "a" and two
      // empty fields.
      if (comma == std::string::npos || comma > end) {
        fields.push_back(csv.substr(f, end - f));
        break;
      }
      fields.push_back(csv.substr(f, comma - f));
      f = comma + 1;
    }
    rows.push_back(fields);
    at = end + 1;
  }
  return rows;
}

TEST(CliGridTest, EmptyColumnsAreEmptyCells) {
  // From 1948 on the 50-year column has no start year, from 1958 the 40-year
  // one too; from 1988
  // on no column has.
  for (const auto& [earliest, filledColumns] :
       {std::pair{"1947", 5u}, {"1948", 4u}, {"1958", 3u}, {"1988", 0u}}) {
    SCOPED_TRACE(earliest);
    // Over the 1871-1998 history a path's start year plus its horizon may reach 1997 at most. The
    // last start for 50 years is therefore 1947 and for 40 years 1957, while 1988 is one too late
    // even for 10 years.
    const CliRun run = RunCli1998({"--earliest", earliest, "--format", "csv"});
    ExpectSuccess(run);
    const auto rows = CsvRows(run.out);
    // The header and ten result rows: survival and nine final values.
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 6u);
      EXPECT_EQ(rows[r][0], kResultRowLabels[r - 1]);
      // Longer horizons run out of start years first, so the empty cells are the ones to the right
      // of the filled columns. Checking equality catches a filled cell that should be empty as
      // well as the reverse.
      for (std::size_t c = 1; c < 6; ++c) EXPECT_EQ(rows[r][c].empty(), c > filledColumns);
    }
  }
}

// The model's side of a run with --earliest and --funds; the other fields keep their defaults, as
// options left out do on the command line.
CalculatorSettings SettingsFrom(int earliestYear, double funds = 1000) {
  CalculatorSettings s;
  s.m_initialFunds = funds;
  // The order of the operations matters: another order can round differently in the last bit, and
  // the tests compare doubles for equality. With the default rate of 5 and funds of 1000 it gives
  // 50.
  s.m_annualExpenses = (s.m_withdrawalRate * funds) * 0.01;
  s.m_earliestYear = earliestYear;
  return s;
}

// grid --real: the grid in start-year dollars, each final value divided by
// the price level's growth over its path as the chart converts it, the
// percentiles of those values; survival as in nominal dollars. Its CSV and
// JSON say which dollars they hold.
TEST(CliGridTest, RealGivesTheGridInStartYearDollars) {
  // Both built-in histories are tried, as the conversion depends on the price levels of the
  // history in use.
  for (const char* history : {"1998", "2026"}) {
    SCOPED_TRACE(history);
    const NamedHistory named =
        BuiltIn(std::string(history) == "1998" ? BuiltInHistory::To1998 : BuiltInHistory::To2026);
    const CliRun real = RunCli({"--history", history, "grid", "--real", "--format", "csv"});
    ExpectSuccess(real);
    const auto rows = CsvRows(real.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0][0], "row (in start-year dollars)");
    // The nominal figures serve for the survival row alone; the final values are worked out anew
    // below, because percentiles have to be taken after the conversion.
    const GridFigures nominal = SweepGridFigures(*named, SettingsFrom(1871), true, true);
    // From the plain sweep's outcomes, each converted and sorted again.
    for (int k = 0; k < kHorizonCount; ++k) {
      const int horizon = kFirstHorizon + kHorizonStep * k;
      SCOPED_TRACE(horizon);
      std::vector<PathOutcome> outcomes;
      SweepStartYears(*named, PathPlanOf(SettingsFrom(1871), true, true), 0, horizon, outcomes);
      std::vector<double> values;
      for (const PathOutcome& o : outcomes) {
        // The price level's growth differs from one start year to the next, so the order of the
        // converted values can differ from the nominal order. That is why they are collected first
        // and sorted afterwards.
        values.push_back(
            InStartYearDollars(*named, o.finalValue, named->YearToIndex(o.startYear), horizon));
      }
      std::sort(values.begin(), values.end());
      EXPECT_EQ(rows[1][1 + k], std::to_string(nominal[k].survivalPercent));
      // Below the header and the survival row come the maximum in row 2, the median in row 6 and
      // the minimum in row 10.
      EXPECT_EQ(ParseNumber(rows[2][1 + k]), values.back());
      // The percentile is a value from the list, not a mean of two: the integer division rounds
      // the index down. With 117 start years it is 116 * 50 / 100 = 58, the middle one, and with
      // 10 it would be 4.
      EXPECT_EQ(ParseNumber(rows[6][1 + k]), values[(values.size() - 1) * 50 / 100]);
      EXPECT_EQ(ParseNumber(rows[10][1 + k]), values.front());
    }
    const CliRun json = RunCli({"--history", history, "grid", "--real", "--format", "json"});
    EXPECT_NE(json.out.find("\"dollars\": \"start-year\""), std::string::npos);
    // The plain grid names its dollars too, so a reader of the JSON can tell both kinds apart
    // without knowing the options used.
    EXPECT_NE(RunCli({"--format", "json"}).out.find("\"dollars\": \"final-year\""),
              std::string::npos);
    const CliRun text = RunCli({"--history", history, "grid", "--real"});
    // The line breaks on both sides make sure that the heading is a line of its own.
    EXPECT_NE(text.out.find("\nFinal net worth in start-year dollars\n"), std::string::npos);
  }
}

// path --real: every year's figures in dollars of the start year, under
// headings that say so, the final value as grid --real converts it.
TEST(CliPathTest, RealGivesThePathInStartYearDollars) {
  // The nominal run supplies the figures to convert. The CSV writes doubles so that they read back
  // unchanged, and nothing is lost by taking them from the text.
  const CliRun nominal = RunCli1998({"path", "--start", "1966", "--format", "csv"});
  const CliRun real = RunCli1998({"path", "--start", "1966", "--real", "--format", "csv"});
  ExpectSuccess(real);
  const auto plain = CsvRows(nominal.out);
  const auto rows = CsvRows(real.out);
  ASSERT_EQ(rows.size(), plain.size());
  EXPECT_EQ(rows[0][6], "netWorth (1966 $)");
  const MarketHistory& history = History1871To1998();
  const int start = history.YearToIndex(1966);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // Columns 2 to 6 hold money; the year and the sell signal before them are not converted.
    for (std::size_t c = 2; c < 7; ++c) {
      // Row r shows the state after r years, so its figures are divided by r years of price
      // growth. The first row, 1966 itself, already has one year's growth taken out.
      EXPECT_EQ(ParseNumber(rows[r][c]), InStartYearDollars(history, ParseNumber(plain[r][c]),
                                                            start, static_cast<std::int32_t>(r)))
          << r << " " << c;
    }
  }
  const CliRun json = RunCli1998({"path", "--start", "1966", "--real", "--format", "json"});
  EXPECT_NE(json.out.find("\"dollars\": \"start-year\""), std::string::npos);
}

// Whether a number text has no shorter form that reads back as the same
// double: with one significant digit less it reads as another one.
bool IsShortest(const std::string& text, double value) {
  std::size_t digits = 0;
  // Digits of an exponent are left out, as they do not add to the precision.
  for (const char c : text.substr(0, text.find_first_of("eE"))) digits += c >= '0' && c <= '9';
  const std::size_t start = text.find_first_not_of("-0.");
  // Leading zeros are not significant. In "0.05" three digits are counted and the two zeros before
  // the 5 are taken off again, which leaves one.
  if (start != std::string::npos) digits -= std::count(text.begin(), text.begin() + start, '0');
  // A number with one significant digit cannot be shortened. This also keeps a precision of 0 out
  // of the call below.
  if (digits <= 1) return true;
  char shorter[64];
  // For "0.25" two digits count, and one digit gives "0.2", another number, so the text is the
  // shortest. For "0.250" three digits count, and two give "0.25", the same number, so the text is
  // too long.
  std::snprintf(shorter, sizeof shorter, "%.*g", static_cast<int>(digits - 1), value);
  return ParseNumber(shorter) != value;
}

// The CSV grid holds numbers a spreadsheet reads: survival in whole
// percent, and every money figure the model's double, in its shortest text.
TEST(CliGridTest, CsvHasTheModelsNumbers) {
  // The arguments and the settings of a case must describe the same plan, since the program's
  // output is compared with what the model computes from the settings.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    CalculatorSettings settings;
  };
  const Case cases[] = {
      {"starting plan", {}, SettingsFrom(1871)},
      {"from 1950, no 50-year start", {"--earliest", "1950"}, SettingsFrom(1950)},
      {"huge funds, infinite and undefined results",
       {"--funds", "1e307"},
       SettingsFrom(1871, 1e307)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "csv"});
    const CliRun run = RunCli1998(args);
    ExpectSuccess(run);
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"row", "10 years", "20 years", "30 years",
                                                 "40 years", "50 years"}));
    for (int k = 0; k < kHorizonCount; ++k) {
      const int horizon = kFirstHorizon + kHorizonStep * k;
      SCOPED_TRACE(horizon);
      // The model is called in the test's own process for the same plan and history. The last two
      // arguments switch on the topping up of bonds and the repaying of margin debt, which the
      // command line does by default.
      const ResultFigures figures =
          SweepResultFigures(History1871To1998(), c.settings, horizon, true, true);
      // Column 0 holds the row labels.
      const std::size_t column = 1 + k;
      ASSERT_EQ(rows[1].size(), 6u);
      EXPECT_EQ(rows[1][column],
                figures.startYears == 0 ? "" : std::to_string(figures.survivalPercent));
      // Row 0 of the results is survival, checked above. Result row r therefore stands in CSV row
      // 1 + r, below the header, and in finalValues at r - 1.
      for (int r = 1; r < kResultRowCount; ++r) {
        SCOPED_TRACE(kResultRowLabels[r]);
        ASSERT_EQ(rows[1 + r].size(), 6u);
        const std::string& cell = rows[1 + r][column];
        const double value = figures.finalValues[r - 1];
        // The special cases are told apart before the comparison of numbers: without start years
        // there is no figure at all, and a NaN is unequal even to itself, so EXPECT_EQ on the
        // value would fail for a correct cell.
        if (figures.startYears == 0) {
          EXPECT_EQ(cell, "");
        } else if (std::isnan(value)) {
          EXPECT_EQ(cell, "nan");
        } else if (std::isinf(value)) {
          EXPECT_EQ(cell, value < 0 ? "-inf" : "inf");
        } else {
          EXPECT_EQ(ParseNumber(cell), value);
          EXPECT_TRUE(IsShortest(cell, value)) << cell;
        }
      }
    }
  }
}

// A horizon without start years is a line of its own below the table, not
// a blank column; with none at all there is no table.
TEST(CliGridTest, TextSaysWhichHorizonsHaveNoStartYears) {
  // The last start years over this history are 1987, 1977, 1967, 1957 and 1947 for 10 to 50 years.
  // These five years therefore leave five, four, three, one and no columns.
  for (const int earliest : {1871, 1950, 1960, 1985, 1990}) {
    SCOPED_TRACE(earliest);
    const CliRun run = RunCli1998({"--earliest", std::to_string(earliest)});
    ExpectSuccess(run);
    // Both expected texts are built in one pass: a horizon adds either to the heading or to the
    // notes, so none can be missing from both or appear in both.
    std::string header;
    std::string notes;
    for (int k = 0; k < kHorizonCount; ++k) {
      const int horizon = kFirstHorizon + kHorizonStep * k;
      if (SweepResultFigures(History1871To1998(), SettingsFrom(earliest), horizon, true, true)
              .startYears == 0) {
        notes += "no start years from " + std::to_string(earliest) + " for " +
                 std::to_string(horizon) + " years\n";
      } else {
        header += "  " + std::to_string(horizon) + " years";
      }
    }
    // The plan line is followed by an empty line, and the table or the notes begin after those two
    // line breaks.
    const std::size_t tableAt = run.out.find("\n\n") + 2;
    // When nothing is found, npos + 2 wraps around, so the comparison uses the same sum and not
    // npos.
    ASSERT_NE(tableAt, std::string::npos + 2) << run.out;
    const std::string after = run.out.substr(tableAt);
    if (header.empty()) {
      EXPECT_EQ(after, notes);
    } else {
      // The eight blanks stand above the row labels. Comparing the whole line shows that a column
      // without start years leaves no gap.
      EXPECT_EQ(after.substr(0, after.find('\n')), std::string(8, ' ') + header);
      EXPECT_EQ(after.find("$\n"), std::string::npos) << "a blank cell ends a line";
      // The notes are set off from the table by an empty line; without notes nothing may be
      // expected there.
      const std::string tail = notes.empty() ? "" : "\n" + notes;
      EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
      // The table has 11 lines: the heading and ten rows. Notes add an empty line and one line per
      // horizon, so 1960, with 40 and 50 years missing, gives 11 + 1 + 2 = 14.
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
                11 + (notes.empty() ? 0 : 1 + std::count(notes.begin(), notes.end(), '\n')));
    }
  }
}

// Every figure of the JSON grid reads back as the double the model
// computes for the same plan.
void ExpectJsonGridMatchesModel(const std::vector<std::string>& args,
                                const CalculatorSettings& settings, bool replenish, bool repay) {
  // The two flags are passed beside the settings because the model's sweep takes them as separate
  // arguments. They have to agree with --no-replenish and --no-repay in args.
  const CliRun run = RunCli1998(args);
  ExpectSuccess(run);
  // In the order of the model's finalValues, so that the same index serves both. A new figure in
  // the model needs its key at the matching place.
  const char* const keys[] = {"maximum", "p95", "p90", "p75",    "median",
                              "p25",     "p10", "p5",  "minimum"};
  const std::vector<std::string> years = JsonValues(run.out, "years");
  const std::vector<std::string> counts = JsonValues(run.out, "startYears");
  const std::vector<std::string> survival = JsonValues(run.out, "survivalPercent");
  // The sizes are asserted, not merely expected, because the loop below indexes these lists.
  ASSERT_EQ(years.size(), 5u);
  ASSERT_EQ(counts.size(), 5u);
  ASSERT_EQ(survival.size(), 5u);
  for (int k = 0; k < kHorizonCount; ++k) {
    const int horizon = kFirstHorizon + kHorizonStep * k;
    SCOPED_TRACE(horizon);
    const ResultFigures figures =
        SweepResultFigures(History1871To1998(), settings, horizon, replenish, repay);
    EXPECT_EQ(years[k], std::to_string(horizon));
    EXPECT_EQ(counts[k], std::to_string(figures.startYears));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      SCOPED_TRACE(keys[i]);
      const std::vector<std::string> values = JsonValues(run.out, keys[i]);
      ASSERT_EQ(values.size(), 5u);
      // A horizon without start years stays in the JSON with its count of 0 and null for its
      // figures, so the five entries keep their positions.
      if (figures.startYears == 0) {
        EXPECT_EQ(values[k], "null");
        EXPECT_EQ(survival[k], "null");
      } else {
        EXPECT_EQ(ParseNumber(values[k]), figures.finalValues[i]);
        EXPECT_EQ(survival[k], std::to_string(figures.survivalPercent));
      }
    }
  }
}

// The expenses are given as a plain 50, and the rest are the defaults of the settings.
// JsonStartingPlan thus also checks that the program and the model start from the same plan.
CalculatorSettings StartingSettings() {
  CalculatorSettings s;
  s.m_annualExpenses = 50;
  return s;
}

TEST(CliGridTest, JsonStartingPlan) {
  const CliRun run = RunCli1998({"--format", "json"});
  ExpectSuccess(run);
  // rfind from position 0 can match at the very start or not at all, so this checks a prefix
  // without searching the whole output.
  EXPECT_EQ(run.out.rfind(kStartingPlanJson, 0), 0u) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "]}\n");
  // With 10 years the starts run from 1871 to 1987, which is 117 years. Ten more years of horizon
  // take ten starts away.
  EXPECT_EQ(JsonValues(run.out, "startYears"),
            (std::vector<std::string>{"117", "107", "97", "87", "77"}));
  ExpectJsonGridMatchesModel({"--format", "json"}, StartingSettings(), true, true);
}

TEST(CliGridTest, JsonOfEveryOption) {
  // The values differ from the starting plan's in each field, so an option that was read but not
  // applied would show.
  CalculatorSettings s = StartingSettings();
  s.m_initialFunds = 3000;
  s.m_withdrawalRate = 4;
  // The rate is the given side here and the expenses follow from it: 4 percent of 3000 is 120.
  s.m_annualExpenses = (4.0 * 3000) * 0.01;
  s.m_bondYears = 3.5;
  s.m_useMargin = false;
  s.m_marginPremium = 1.25;
  s.m_sellAtHigh = true;
  s.m_earliestYear = 1900;
  const std::vector<std::string> args = {"--funds",
                                         "3000",
                                         "--rate",
                                         "4",
                                         "--bond-years",
                                         "3.5",
                                         "--margin-premium",
                                         "1.25",
                                         "--no-margin",
                                         "--no-replenish",
                                         "--no-repay",
                                         "--trigger",
                                         "high",
                                         "--earliest",
                                         "1900",
                                         "--format",
                                         "json"};
  ExpectJsonGridMatchesModel(args, s, false, false);
  const CliRun run = RunCli1998(args);
  // The plan object is compared up to its closing brace. The margin premium is still reported as
  // 1.25 although margin is off: the plan shows what was given, not what has an effect.
  EXPECT_EQ(run.out.rfind("{\"plan\": {\"initialFunds\": 3000, \"withdrawalRate\": 4, "
                          "\"annualExpenses\": 120, \"bondYears\": 3.5, \"useMargin\": false, "
                          "\"marginPremium\": 1.25, \"replenishBonds\": false, "
                          "\"repayMargin\": false, \"sellAtHigh\": true, \"earliestYear\": 1900}",
                          0),
            0u)
      << run.out;
}

TEST(CliGridTest, ExpensesGiveTheRate) {
  // (expenses x 100) / funds, as the funds-locked rule computes it.
  const CliRun run = RunCli1998({"--expenses", "33.333", "--format", "json"});
  ExpectSuccess(run);
  // The rate must equal the model's double, so the test repeats the order of the operations:
  // multiplied by 100 first, then divided by the funds, which gives about 3.3333.
  EXPECT_EQ(ParseNumber(JsonValues(run.out, "withdrawalRate").at(0)), (33.333 * 100) / 1000);
  EXPECT_EQ(ParseNumber(JsonValues(run.out, "annualExpenses").at(0)), 33.333);
  CalculatorSettings s = StartingSettings();
  s.m_annualExpenses = 33.333;
  s.m_withdrawalRate = (33.333 * 100) / 1000;
  ExpectJsonGridMatchesModel({"--expenses", "33.333", "--format", "json"}, s, true, true);

  // The starting plan written out in full gives the starting grid.
  const CliRun same =
      RunCli1998({"--funds", "1000", "--expenses", "50", "--bond-years", "2", "--margin-premium",
                  "2", "--trigger", "keep-pace", "--earliest", "1871"});
  ExpectSuccess(same);
  // Here the expenses are given and the rate is derived from them, whereas the starting plan
  // derives the expenses from the rate. Both ways have to end in the same text.
  EXPECT_EQ(same.out, StartingGridText());
}

TEST(CliGridTest, RateGivesTheExpenses) {
  // An awkward amount whose expenses come to about 50. The program has to print the product as
  // computed, in the form that reads back as the same double, and not a rounded figure.
  const CliRun run = RunCli({"--funds", "2994.011976047904", "--rate", "1.67", "--format", "json"});
  ExpectSuccess(run);
  EXPECT_EQ(ParseNumber(JsonValues(run.out, "annualExpenses").at(0)),
            (1.67 * 2994.011976047904) * 0.01);
}

// Every option on, the price-high signal, 100,000 of funds and 5,000 of
// expenses from 1871 for ten years: top-ups, borrowing and a repayment.
const std::vector<std::string> kEveryOptionPath = {"path", "--start",   "1871",   "--horizon",
                                                   "10",   "--funds",   "100000", "--expenses",
                                                   "5000", "--trigger", "high"};

TEST(CliPathTest, TextTraceOfEveryYear) {
  const CliRun run = RunCli(kEveryOptionPath);
  ExpectSuccess(run);
  // The trace shows the plan at work: with the signal off the bonds run down to nothing and the
  // debt grows, and when it comes on in 1880 the debt is repaid and bonds are bought again. For
  // 1875 the net worth is 112663 + 0 - 4199 = 108464. Figures are rounded one by one, so 1876
  // shows $88111 where the rounded parts give 88110.
  const char expected[] =
      "Path from 1871 over 10 years\n"
      "\n"
      // Net worth: stocks + bonds - margin debt, the last one the final value.
      "Year  Signal   Stocks  Bonds  Margin debt  Next expenses  Net worth\n"
      "1871      on  $103784  $5317           $0          $5080    $109101\n"
      "1872      on  $110138  $5477           $0          $5160    $115615\n"
      "1873      on  $102822  $5591           $0          $4960    $108413\n"
      "1874     off  $107456   $674           $0          $4600    $108130\n"
      "1875     off  $112663     $0        $4199          $4320    $108464\n"
      "1876     off   $97254     $0        $9144          $4360     $88111\n"
      "1877     off   $94241     $0       $14453          $3680     $79788\n"
      "1878     off  $109029     $0       $19384          $3320     $89645\n"
      "1879     off  $161716     $0       $24123          $4000    $137593\n"
      "1880      on  $163577  $4204           $0          $3760    $167781\n"
      "\n"
      "Final value: $167781 (";
  // The plan line comes first and is checked on its own below, so the comparison begins at the
  // path's title.
  const std::size_t at = run.out.find("Path from");
  ASSERT_NE(at, std::string::npos);
  // The size of the array less its terminator limits the comparison to the expected text. It ends
  // at the opening parenthesis, so what follows there is not compared.
  EXPECT_EQ(run.out.substr(at, sizeof expected - 1), expected);
  EXPECT_EQ(run.out.rfind("Plan: funds $100000, expenses $5000 (5.00%), ", 0), 0u);
}

TEST(CliPathTest, JsonFinalValueIsSimulatePathsToTheBit) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    double expected;
  };
  // The expected values come from the 1871-1998 history while the program runs on its default to
  // 2026. The test thus also relies on both holding the same figures for the years of the path.
  // The indexes 0 and 10 mean a start in 1871 and ten years.
  const Case cases[] = {
      {"EveryOptionPath",
       {"--funds", "100000", "--expenses", "5000", "--trigger", "high"},
       SimulatePath(History1871To1998(), 100000, 2, 5000, 0, 10, true, 2, true, true, true)},
      {"StartingPlanDefaults",
       {},
       SimulatePath(History1871To1998(), 1000, 2, 50, 0, 10, true, 2, true, true, false)},
      {"NoOptions",
       {"--no-margin", "--no-replenish", "--no-repay", "--bond-years", "0"},
       SimulatePath(History1871To1998(), 1000, 0, 50, 0, 10, false, 2, false, false, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"path", "--start",  "1871", "--horizon",
                                     "10",   "--format", "json"};
    // A case's options go after the path command's own, so plan options are read in that place as
    // well.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = RunCli(args);
    ExpectSuccess(run);
    // Compared without a tolerance: the JSON text must read back as the very double that the
    // simulation returns.
    EXPECT_EQ(ParseNumber(JsonValues(run.out, "finalValue").at(0)), c.expected);
    // One entry per year of the path. The key's opening quote keeps "startYear" from being counted
    // here.
    EXPECT_EQ(JsonValues(run.out, "year").size(), 10u);
    EXPECT_EQ(JsonValues(run.out, "startYear"), std::vector<std::string>{"1871"});
    EXPECT_EQ(JsonValues(run.out, "horizon"), std::vector<std::string>{"10"});
  }
}

TEST(CliPathTest, LongestAndLatestPaths) {
  struct Case {
    const char* start;
    const char* horizon;
    // Counted from 1871: 1987 has the index 116, and ten years from there end at 126.
    int startIndex;
    int endIndex;
  };
  // The three paths end at index 126, the last end that the 1871-1998 history allows, once from
  // its first year and twice from its last possible starts. An end index one too high or too low
  // would show here.
  const Case cases[] = {{"1871", "126", 0, 126}, {"1987", "10", 116, 126}, {"1996", "1", 125, 126}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " for " + c.horizon);
    const CliRun run =
        RunCli({"path", "--start", c.start, "--horizon", c.horizon, "--format", "json"});
    ExpectSuccess(run);
    EXPECT_EQ(ParseNumber(JsonValues(run.out, "finalValue").at(0)),
              SimulatePath(History1871To1998(), 1000, 2, 50, c.startIndex, c.endIndex, true, 2,
                           true, true, false));
  }
}

// One rectangle a spreadsheet reads: a header and a row per year, seven
// fields each in the window's list's order, the last row's net worth being
// the final value.
TEST(CliPathTest, CsvIsOneRectangleWithTheNetWorthOnEveryRow) {
  const CliRun run = RunCli({"path", "--start", "1871", "--horizon", "3", "--format", "csv"});
  ExpectSuccess(run);
  const std::vector<std::vector<std::string>> rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"year", "sellSignal", "stocks", "bonds",
                                               "marginDebt", "nextExpenses", "netWorth"}));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(rows[r].size(), 7u);
    // The first row under the header is the start year itself, 1871, so row r belongs to 1870 + r.
    EXPECT_EQ(rows[r][0], std::to_string(1870 + r));
    const double stocks = ParseNumber(rows[r][2]), bonds = ParseNumber(rows[r][3]);
    // Computed in the order stocks plus bonds, then less the debt, because the comparison is exact
    // and another order could round differently.
    EXPECT_EQ(ParseNumber(rows[r][6]), (stocks + bonds) - ParseNumber(rows[r][4]));
  }
  EXPECT_EQ(ParseNumber(rows[3][6]),
            SimulatePath(History1871To1998(), 1000, 2, 50, 0, 3, true, 2, true, true, false));
}

TEST(CliPathTest, ThirtyYearsUnlessTheHorizonIsGiven) {
  const CliRun run = RunCli({"path", "--start", "1966"});
  ExpectSuccess(run);
  // The outputs are compared whole, so leaving the option out must behave exactly like giving 30.
  // The title is checked as well, since two equally wrong outputs would pass the first comparison.
  EXPECT_EQ(run.out, RunCli({"path", "--start", "1966", "--horizon", "30"}).out);
  EXPECT_NE(run.out.find("Path from 1966 over 30 years"), std::string::npos);
}

// Words in any case, money in digit groups and with its "$", and a rate
// with its percent sign read as the plain values do: as the calculator's
// fields read what a person types.
TEST(CliTest, OptionWordsInAnyCaseAndValuesInTheFormsOfTheFields) {
  // Each pair is run twice and the outputs must be equal, so no expected figures are needed. The
  // written form is the one under test; the plain one is covered by the other tests.
  const struct {
    std::vector<std::string> written, plain;
  } cases[] = {
      {{"--format", "CSV"}, {"--format", "csv"}},
      {{"--format", "Json", "--trigger", "High"}, {"--format", "json", "--trigger", "high"}},
      {{"--trigger", "KEEP-PACE", "--no-margin"}, {"--trigger", "keep-pace", "--no-margin"}},
      {{"--rate", "4%"}, {"--rate", "4"}},
      {{"--rate", "4 %"}, {"--rate", "4"}},
      {{"--funds", "1,000,000"}, {"--funds", "1000000"}},
      {{"--funds", "$1,000,000"}, {"--funds", "1000000"}},
      {{"--funds", "$ 1,000", "--expenses", "$40,000.50"},
       {"--funds", "1000", "--expenses", "40000.5"}},
      {{"--funds", " 1000 "}, {"--funds", "1000"}},
      {{"--rate=4.5%", "--margin-premium", "1.5%"}, {"--rate", "4.5", "--margin-premium", "1.5"}},
      {{"path", "--start", "1929", "--rate", "3%", "--format", "Text"},
       {"path", "--start", "1929", "--rate", "3"}},
  };
  for (const auto& c : cases) {
    // The first two arguments name the case in a failure, so a written form needs at least two of
    // them.
    SCOPED_TRACE(c.written[0] + " " + c.written[1]);
    const CliRun written = RunCli(c.written);
    ExpectSuccess(written);
    EXPECT_EQ(written.out, RunCli(c.plain).out);
  }
}

// Funds near the largest double overflow to infinity, and infinity less
// infinity is not a number: every format spells them one way ("nan" whatever
// the sign bit), JSON as null, and no text says "(null)".
TEST(CliOutputTest, FiguresPastTheLargestDoubleAreSpelledOneWay) {
  const auto run = [](std::vector<std::string> args) {
    // The options go in front, where they are accepted before a command too. The rate of 1 keeps
    // the expenses finite: 1.7e308 times the default of 5 would pass the largest double, about
    // 1.8e308, and the plan would be refused before anything was computed.
    args.insert(args.begin(), {"--funds", "1.7e308", "--rate", "1"});
    const CliRun r = RunCli(args);
    ExpectSuccess(r);
    // C libraries may print a NaN whose sign bit is set with a minus, so this is checked for every
    // output that passes through here.
    EXPECT_EQ(r.out.find("-nan"), std::string::npos) << r.out;
    return r.out;
  };
  const std::string text = run({});
  // The dollar sign stands directly before the word, and the blanks before it show that the cell
  // is still aligned to the right.
  EXPECT_NE(text.find("  $nan"), std::string::npos);
  EXPECT_NE(text.find("  $inf"), std::string::npos);
  const std::string csv = run({"--format", "csv"});
  EXPECT_NE(csv.find(",nan"), std::string::npos);
  EXPECT_NE(csv.find(",inf"), std::string::npos);
  // JSON has no spelling for infinity or NaN, so both have to become null.
  for (const std::string& v : JsonValues(run({"--format", "json"}), "maximum")) {
    EXPECT_EQ(v, "null");
  }

  const std::vector<std::string> path = {"path", "--start", "1871", "--horizon", "30"};
  const std::string pathText = run(path);
  // The text from the last "Final value" on is compared with its line break, so nothing may follow
  // it. The figure in parentheses has no dollar sign.
  EXPECT_EQ(pathText.substr(pathText.rfind("Final value")), "Final value: $inf (inf)\n");
  std::vector<std::string> pathJson = path;
  pathJson.insert(pathJson.end(), {"--format", "json"});
  EXPECT_EQ(JsonValues(run(pathJson), "finalValue"), std::vector<std::string>{"null"});

  // The chart's final values read back as numbers, or are one of the words.
  const std::string svg = run({"chart", "--output", "-"});
  std::set<std::string> words;
  const std::string attribute = "data-final-value=\"";
  for (std::size_t at = svg.find(attribute); at != std::string::npos;
       at = svg.find(attribute, at + 1)) {
    const std::size_t begin = at + attribute.size();
    const std::string value = svg.substr(begin, svg.find('"', begin) - begin);
    if (value == "nan" || value == "inf" || value == "-inf") {
      // The words are collected in a set, so the check below asks which ones occur and not how
      // often.
      words.insert(value);
    } else {
      // Called for its own check: it adds a test failure when the value is not a number as a
      // whole.
      ParseNumber(value);
    }
  }
  // Requires both words to occur and "-inf" not to. An attribute that had been renamed would leave
  // the set empty and fail here too.
  EXPECT_EQ(words, (std::set<std::string>{"inf", "nan"}));
}

TEST(CliPathTest, PlanOptionsMayFollowOrPrecedeTheCommand) {
  const CliRun after =
      RunCli({"path", "--start", "1929", "--horizon", "20", "--funds", "2000", "--format", "json"});
  // The same options stand before the command here and after its own options above; the two
  // outputs must be identical.
  const CliRun before =
      RunCli({"--funds", "2000", "--format", "json", "path", "--start", "1929", "--horizon", "20"});
  ExpectSuccess(after);
  EXPECT_EQ(after.out, before.out);
  // 1929 has the index 58, and twenty years end at 78. The expenses are 100, as the default rate
  // of 5 percent applies to the funds of 2000.
  EXPECT_EQ(ParseNumber(JsonValues(after.out, "finalValue").at(0)),
            SimulatePath(History1871To1998(), 2000, 2, 100, 58, 78, true, 2, true, true, false));
}

struct RefusalCase {
  // Names the case in a failure, since many cases share an option and a message form.
  const char* name;
  std::vector<std::string> args;
  const char* message;  // the whole of stderr
};

// Messages repeat the value as it was typed. Cases whose allowed range depends on the history's
// last year name --history 1998, so the default can change without them. ExpensesOverflow fails in
// an intermediate step, as 5 times 1e308 is too large before the factor 0.01 applies; RateOverflow
// comes to 1e305 * 100 / 1e-5 = 1e312. In SeventeenFlows the last flow is "2,2", unlike the
// sixteen before it, so the message shows which one was refused.
const RefusalCase kRefusals[] = {
    // Digit groups are of three, after a first group of one to three.
    {"ShortGroup", {"--funds", "1,00"}, "kestrum-cli: --funds: \"1,00\" is not a number\n"},
    {"PointGroups",
     {"--funds", "1.000.000"},
     "kestrum-cli: --funds: \"1.000.000\" is not a number\n"},
    {"BlankGroups",
     {"--funds", "1 000 000"},
     "kestrum-cli: --funds: \"1 000 000\" is not a number\n"},
    {"Suffix", {"--funds", "1000k"}, "kestrum-cli: --funds: \"1000k\" is not a number\n"},
    {"TwoDollars", {"--expenses", "$$50"}, "kestrum-cli: --expenses: \"$$50\" is not a number\n"},
    {"DollarInRate", {"--rate", "$4"}, "kestrum-cli: --rate: \"$4\" is not a number\n"},
    {"GroupsInRate", {"--rate", "1,000"}, "kestrum-cli: --rate: \"1,000\" is not a number\n"},
    // A rate's percent sign is one, after the number; money has none.
    {"Percent", {"--funds", "5%"}, "kestrum-cli: --funds: \"5%\" is not a number\n"},
    {"TwoPercentSigns", {"--rate", "5%%"}, "kestrum-cli: --rate: \"5%%\" is not a number\n"},
    {"PercentSignAlone", {"--rate", "%"}, "kestrum-cli: --rate: \"%\" is not a number\n"},
    {"PercentSignFirst",
     {"--margin-premium", "%2"},
     "kestrum-cli: --margin-premium: \"%2\" is not a number\n"},
    {"ZeroRateWithSign", {"--rate", "0%"}, "kestrum-cli: --rate: \"0%\" must be above 0\n"},
    {"Word", {"--bond-years", "abc"}, "kestrum-cli: --bond-years: \"abc\" is not a number\n"},
    {"Overflow", {"--funds", "1e999"}, "kestrum-cli: --funds: \"1e999\" is out of range\n"},
    {"Underflow",
     {"--margin-premium", "1e-999"},
     "kestrum-cli: --margin-premium: \"1e-999\" is out of range\n"},
    {"NotANumber",
     {"--margin-premium", "nan"},
     "kestrum-cli: --margin-premium: \"nan\" is not a number\n"},
    {"Infinity", {"--rate", "inf"}, "kestrum-cli: --rate: \"inf\" is not a number\n"},
    {"Empty", {"--funds", ""}, "kestrum-cli: --funds: \"\" is not a number\n"},
    {"Blank", {"--funds", " "}, "kestrum-cli: --funds: \" \" is not a number\n"},
    {"Hex", {"--funds", "0x10"}, "kestrum-cli: --funds: \"0x10\" is not a number\n"},
    {"TrailingWords",
     {"--funds=2000 dollars"},
     "kestrum-cli: --funds: \"2000 dollars\" is not a number\n"},
    {"ZeroFunds", {"--funds", "0"}, "kestrum-cli: --funds: \"0\" must be above 0\n"},
    {"NegativeExpenses", {"--expenses=-5"}, "kestrum-cli: --expenses: \"-5\" must be above 0\n"},
    {"ZeroRate", {"--rate", "0.0"}, "kestrum-cli: --rate: \"0.0\" must be above 0\n"},
    {"NegativeBondYears",
     {"--bond-years", "-1"},
     "kestrum-cli: --bond-years: \"-1\" must be 0 or more\n"},
    {"NegativePremium",
     {"--margin-premium=-0.5"},
     "kestrum-cli: --margin-premium: \"-0.5\" must be 0 or more\n"},
    {"EarlyYear",
     {"--earliest", "1870"},
     "kestrum-cli: --earliest: \"1870\" must be 1871 or later\n"},
    {"FractionalYear",
     {"--earliest", "1871.9"},
     "kestrum-cli: --earliest: \"1871.9\" is not a whole number\n"},
    {"HugeYear",
     {"--earliest", "99999999999"},
     "kestrum-cli: --earliest: \"99999999999\" is out of range\n"},
    {"ExpensesAndRate",
     {"--expenses", "60", "--rate", "5"},
     "kestrum-cli: --expenses: \"60\" cannot be given together with --rate\n"},
    {"ExpensesOverflow",
     {"--funds", "1e308"},
     "kestrum-cli: --funds: \"1e308\" gives annual expenses out of range\n"},
    {"RateOverflow",
     {"--funds", "1e-5", "--expenses", "1e305"},
     "kestrum-cli: --expenses: \"1e305\" gives a withdrawal rate out of range\n"},
    {"Trigger",
     {"--trigger", "low"},
     "kestrum-cli: --trigger: \"low\" is neither keep-pace nor high\n"},
    {"Format", {"--format", "xml"}, "kestrum-cli: --format: \"xml\" is not text, csv or json\n"},
    // A flow is AMOUNT,YEARS[,GROWTH[,NAME]], refused whole.
    {"FlowAmountWord",
     {"--income", "lots,8-"},
     "kestrum-cli: --income: \"lots,8-\" has an amount \"lots\" that is not a plain number "
     "(AMOUNT,YEARS[,GROWTH[,NAME]])\n"},
    {"FlowAmountWithDigitGroups",
     {"--spending", "20 000,8-"},
     "kestrum-cli: --spending: \"20 000,8-\" has an amount \"20 000\" that is not a plain "
     "number (AMOUNT,YEARS[,GROWTH[,NAME]])\n"},
    {"FlowAmountZero",
     {"--income", "0,8"},
     "kestrum-cli: --income: \"0,8\" has an amount that is not a finite number above 0\n"},
    {"FlowAmountNegative",
     {"--spending=-500,8"},
     "kestrum-cli: --spending: \"-500,8\" has an amount that is not a finite number above 0\n"},
    {"FlowAmountOverflow",
     {"--income", "1e999,8"},
     "kestrum-cli: --income: \"1e999,8\" has an amount that is not a finite number above 0\n"},
    {"FlowWithoutYears",
     {"--income", "20000"},
     "kestrum-cli: --income: \"20000\" has no years (AMOUNT,YEARS[,GROWTH[,NAME]])\n"},
    {"FlowWithEmptyYears",
     {"--income", "20000,,fixed"},
     "kestrum-cli: --income: \"20000,,fixed\" has no years (AMOUNT,YEARS[,GROWTH[,NAME]])\n"},
    {"FlowYearZero",
     {"--spending", "9000,0-3"},
     "kestrum-cli: --spending: \"9000,0-3\" has a year below 1 (the first year of a path is "
     "1)\n"},
    {"FlowYearsBackwards",
     {"--income", "20000,12-3"},
     "kestrum-cli: --income: \"20000,12-3\" has years that end before they start\n"},
    {"FlowYearsWord",
     {"--income", "20000,soon"},
     "kestrum-cli: --income: \"20000,soon\" has years \"soon\" that are not a year\n"},
    {"FlowGrowthUnknown",
     {"--income", "20000,8-,inflation"},
     "kestrum-cli: --income: \"20000,8-,inflation\" has a growth \"inflation\" that is none "
     "of prices, fixed, fixed-then-prices\n"},
    {"SeventeenFlows",
     {"--income",   "1,1", "--income",   "1,1", "--income",   "1,1", "--income",   "1,1",
      "--income",   "1,1", "--income",   "1,1", "--income",   "1,1", "--income",   "1,1",
      "--spending", "1,1", "--spending", "1,1", "--spending", "1,1", "--spending", "1,1",
      "--spending", "1,1", "--spending", "1,1", "--spending", "1,1", "--spending", "1,1",
      "--spending", "2,2"},
     "kestrum-cli: --spending: \"2,2\" is one more than the 16 flows of income and spending a "
     "plan may have\n"},
    {"FeeNegative", {"--fee=-0.1"}, "kestrum-cli: --fee: \"-0.1\" must be 0 or more\n"},
    {"FeeHundred", {"--fee", "100%"}, "kestrum-cli: --fee: \"100%\" must be below 100\n"},
    {"FeeOverflow", {"--fee", "1e999"}, "kestrum-cli: --fee: \"1e999\" is out of range\n"},
    {"FeeNotANumber", {"--fee", "nan"}, "kestrum-cli: --fee: \"nan\" is not a number\n"},
    {"LateStart",
     {"--history", "1998", "path", "--start", "1988", "--horizon", "10"},
     "kestrum-cli: --start: \"1988\" must be from 1871 to 1987 for a horizon of 10 years\n"},
    {"EarlyStart",
     {"--history", "1998", "path", "--start", "1870", "--horizon", "1"},
     "kestrum-cli: --start: \"1870\" must be from 1871 to 1996 for a horizon of 1 year\n"},
    {"ZeroHorizon",
     {"--history", "1998", "path", "--start", "1871", "--horizon", "0"},
     "kestrum-cli: --horizon: \"0\" must be from 1 to 126\n"},
    {"LongHorizon",
     {"--history", "1998", "path", "--start", "1871", "--horizon", "127"},
     "kestrum-cli: --horizon: \"127\" must be from 1 to 126\n"},
    {"FractionalHorizon",
     {"path", "--start", "1871", "--horizon", "10.5"},
     "kestrum-cli: --horizon: \"10.5\" is not a whole number\n"},
    {"MissingStart", {"path", "--horizon", "10"}, "kestrum-cli: --start is required\n"},
    {"MistypedOption",
     {"--fund", "800000"},
     "kestrum-cli: unknown option --fund (did you mean --funds?)\n"},
    {"MistypedOptionWithValue",
     {"--bondyears=3"},
     "kestrum-cli: unknown option --bondyears (did you mean --bond-years?)\n"},
    {"MistypedCommandOption",
     {"path", "--start", "1871", "--horizon", "10", "--hoizon", "20"},
     "kestrum-cli: unknown option --hoizon (did you mean --horizon?)\n"},
    {"UnknownOption", {"--fmt", "csv"}, "kestrum-cli: unknown option --fmt\n"},
    {"UnknownShortOption", {"-x"}, "kestrum-cli: unknown option -x\n"},
    {"OtherCommandsOption", {"--start", "1900"}, "kestrum-cli: unknown option --start\n"},
    {"MistypedCommand", {"grdi"}, "kestrum-cli: unknown command grdi (did you mean grid?)\n"},
    {"MistypedCommandWithOptions",
     {"--rate", "4", "solv", "--target", "90"},
     "kestrum-cli: unknown command solv (did you mean solve?)\n"},
    {"UnknownCommand", {"report"}, "kestrum-cli: unknown command report\n"},
    {"TwoCommands",
     {"grid", "path"},
     "kestrum-cli: The following argument was not expected: path\n"},
};

TEST(CliRefusalTest, OneLineOnStderrExitTwoNothingOnStdout) {
  for (const RefusalCase& c : kRefusals) {
    // A failed expectation does not end the loop, so one run of the test shows the outcome of the
    // whole table.
    SCOPED_TRACE(c.name);
    // The message is compared as a whole, line break included, so a second line on stderr or a
    // missing line end fails the case.
    ExpectRefusal(c.args, c.message);
  }
}

// A value of res/version_block.txt, read as a person reads the file.
std::string VersionBlockValue(const std::string& key) {
  std::ifstream file(KESTRUM_VERSION_BLOCK_PATH);
  for (std::string line; std::getline(file, line);) {
    // A line counts when it begins with the key, a blank, an equals sign and a blank; the 3 skips
    // those last three characters. The first such line wins, and a longer key with the same
    // beginning does not match.
    if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  // A missing key is reported by name here, as the empty result alone would only show up as a
  // puzzling difference in the version text.
  ADD_FAILURE() << key << " is not in the version block";
  return {};
}

TEST(CliTest, VersionIsTheVersionBlocksNameAndVersion) {
  const CliRun run = RunCli({"--version"});
  ExpectSuccess(run);
  // The expected text is read from the block at run time, so a new version number needs no change
  // to this test.
  EXPECT_EQ(run.out,
            VersionBlockValue("InternalName") + " " + VersionBlockValue("ProductVersion") + "\n");
}

TEST(CliTest, HelpListsCommandsAndOptions) {
  const CliRun run = RunCli({"--help"});
  ExpectSuccess(run);
  // Looks for the words anywhere in the help and leaves wording and layout open. A new option is
  // not covered until it is added to this list.
  for (const char* word : {"grid", "path", "--funds", "--expenses", "--rate", "--bond-years",
                           "--margin-premium", "--no-margin", "--no-replenish", "--no-repay",
                           "--trigger", "--earliest", "--format", "--version"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  // The path command has a help of its own, where its options --start and --horizon must be
  // listed.
  const CliRun path = RunCli({"path", "--help"});
  ExpectSuccess(path);
  EXPECT_NE(path.out.find("--start"), std::string::npos);
  EXPECT_NE(path.out.find("--horizon"), std::string::npos);
}

}  // namespace
}  // namespace kestrum::cli_test
