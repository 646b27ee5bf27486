// kestrum-cli over the histories: the 1871-2026 history's figures, a file
// of the same rows giving the same answers to the bit, and every refusal of
// a broken file through the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/market_history.h"
#include "tests/cli/cli_runner.h"

namespace kestrum::cli_test {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed afterwards.
class HistoryFileTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts with an empty folder and the files of one cannot
  // reach another.
  void SetUp() override {
    // Named after the test and a number of this run's own, so that two
    // builds' suites running at once never share one.
    m_folder = fs::temp_directory_path() /
               ("kestrum-history-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
    fs::create_directories(m_folder);
  }
  // Also runs after a failed assertion in the test body, so a failing test leaves no files behind.
  void TearDown() override { fs::remove_all(m_folder); }

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed to the program. Binary mode keeps each "\n" as written. A
  // second call with the same name replaces the file.
  std::string Write(const std::string& name, const std::string& text) const {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Every row of the history, each figure in as many digits as read back
  // to the same double; European: ";" between fields, "," as the decimal
  // mark.
  std::string WriteHistory(const std::string& name, const MarketHistory& h,
                           bool european = false) const {
    std::string text = "year,price,dividend,cpi,rate\n";
    // Large enough for the longest row: a year of up to 11 characters, four figures of up to 24
    // with a comma before each, the newline and the closing null come to 113. A longer row would
    // be cut short by snprintf.
    char row[160];
    for (int i = 0; i < h.YearCount(); ++i) {
      std::snprintf(row, sizeof row, "%d,%.17g,%.17g,%.17g,%.17g\n", h.IndexToYear(i),
                    h.StockPrice(i), h.Dividend(i), h.ConsumerPrice(i), h.OneYearRate(i));
      text += row;
    }
    if (european) {
      // Both marks are swapped in one pass, so "1871,4.5" becomes "1871;4,5". Turning points into
      // commas first and then commas into semicolons would give "1871;4;5" and one field too many.
      for (char& c : text) c = c == ',' ? ';' : c == '.' ? ',' : c;
    }
    return Write(name, text);
  }

  // Set in SetUp and removed in TearDown, so paths returned by Write are good for the length of
  // one test.
  fs::path m_folder;
};

// Output with the history's name taken out, which is all a file of the same
// rows may change.
std::string WithoutHistoryName(std::string text, const std::string& name) {
  // Each round shortens the text and searches again from its start. The name must not be empty: an
  // empty one is found at 0 every time and the loop would not end.
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
    text.erase(at, name.size());
  }
  return text;
}

TEST(CliHistoryTest, The2026HistoryFromTheStartingPlan) {
  const CliRun run = RunCli({"grid", "--history", "2026", "--format", "json"});
  ExpectSuccess(run);
  // A history of n rows has n - horizon - 1 start years. 1871 to 2026 is 156 rows, so the horizons
  // of 10 to 50 years give 145, 135, 125, 115 and 105.
  EXPECT_EQ(JsonValues(run.out, "startYears"),
            (std::vector<std::string>{"145", "135", "125", "115", "105"}));
  EXPECT_EQ(JsonValues(run.out, "survivalPercent"),
            (std::vector<std::string>{"100", "91", "84", "80", "76"}));
  EXPECT_NE(run.out.find("\"history\": {\"name\": \"1871\u20132026\", \"firstYear\": 1871, "
                         "\"lastYear\": 2026}"),
            std::string::npos)
      << run.out;
  const CliRun text = RunCli({"grid", "--history", "2026"});
  ExpectSuccess(text);
  EXPECT_NE(text.out.find(", history 1871\u20132026\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Maximum      $4115    $12119    $18597    $49574   $249728\n"),
            std::string::npos)
      << text.out;
}

// Stocks only, 4% of the funds for 30 years: the four start years that ran
// out of money.
TEST(CliHistoryTest, StocksOnlyFailIn1929And1966To1969But1967) {
  const std::vector<std::string> plan = {
      "--history",  "2026",    "--bond-years", "0",          "--no-margin", "--no-replenish",
      "--no-repay", "--funds", "1000",         "--expenses", "40"};
  // With "-" as the output the SVG comes back in svg.out, where the test can search it.
  std::vector<std::string> chart = {"chart", "--horizon", "30", "--output", "-"};
  chart.insert(chart.end(), plan.begin(), plan.end());
  const CliRun svg = RunCli(chart);
  ExpectSuccess(svg);
  std::vector<std::string> failed;
  // The marker ends just before the year's digits, so the four characters after it are the start
  // year of a failed path.
  const std::string marker = "class=\"path failed\" data-start-year=\"";
  for (std::size_t at = svg.out.find(marker); at != std::string::npos;
       at = svg.out.find(marker, at + 1)) {
    failed.push_back(svg.out.substr(at + marker.size(), 4));
  }
  EXPECT_EQ(failed, (std::vector<std::string>{"1929", "1966", "1968", "1969"}));
  std::vector<std::string> grid = {"grid", "--format", "json"};
  grid.insert(grid.end(), plan.begin(), plan.end());
  const CliRun json = RunCli(grid);
  ExpectSuccess(json);
  // The 30-year column has 125 start years. Four failures leave 121, or 96.8%, and the expected
  // "96" shows that the percentage is cut down to a whole number, not rounded.
  EXPECT_EQ(JsonValues(json.out, "survivalPercent").at(2), "96");
}

TEST_F(HistoryFileTest, AFileOfTheSameRowsGivesWhatTheBuiltInHistoryGives) {
  const std::string file = WriteHistory("long history.csv", History1871To2026());
  const std::string european = WriteHistory("european.csv", History1871To2026(), true);
  // Between them these cover text, JSON, CSV and SVG output, and options that change the years or
  // the plan, since the figures of a file must agree in all of them.
  const std::vector<std::vector<std::string>> commands = {
      {"grid"},
      {"grid", "--format", "json", "--earliest", "1900"},
      {"grid", "--format", "csv", "--trigger", "high"},
      {"path", "--start", "2000", "--horizon", "25", "--format", "json"},
      {"solve", "--target", "95"},
      {"chart", "--horizon", "20", "--real", "--output", "-"},
  };
  for (const auto& command : commands) {
    // The first command has a single word, so the second is read only when there is one.
    SCOPED_TRACE(command.front() + " " + (command.size() > 1 ? command[1] : ""));
    std::vector<std::string> builtIn = command;
    builtIn.insert(builtIn.end(), {"--history", "2026"});
    std::vector<std::string> fromFile = command;
    fromFile.insert(fromFile.end(), {"--history-file", file});
    std::vector<std::string> fromEuropean = command;
    fromEuropean.insert(fromEuropean.end(), {"--history-file", european});
    const CliRun expected = RunCli(builtIn);
    const CliRun got = RunCli(fromFile);
    const CliRun gotEuropean = RunCli(fromEuropean);
    ExpectSuccess(expected);
    ExpectSuccess(got);
    ExpectSuccess(gotEuropean);
    // Apart from the name the outputs are compared whole, so one differing digit fails. This is
    // why WriteHistory prints 17 significant digits.
    EXPECT_EQ(WithoutHistoryName(got.out, "long history.csv"),
              WithoutHistoryName(expected.out, "1871\u20132026"));
    EXPECT_EQ(WithoutHistoryName(gotEuropean.out, "european.csv"),
              WithoutHistoryName(expected.out, "1871\u20132026"));
  }
  // The comparisons above take the name out, so it is checked here: the file's name without its
  // folder.
  const CliRun text = RunCli({"grid", "--history-file", file});
  EXPECT_NE(text.out.find(", history long history.csv\n"), std::string::npos) << text.out;
}

// A history of its own years: the earliest year starts at its first, and
// the path's years are checked against it.
TEST_F(HistoryFileTest, AShortHistoryBoundsTheYears) {
  std::string text = "year,price,dividend,cpi,rate\n";
  // Gives 15 rows, 1950 to 1964. The price varies from 10 to 16 with the year, 14 in 1950, while
  // the other columns stay constant.
  for (int y = 1950; y < 1965; ++y) {
    text += std::to_string(y) + "," + std::to_string(10 + y % 7) + ",0.5,100,3\n";
  }
  const std::string file = Write("short.csv", text);
  const CliRun grid = RunCli({"grid", "--history-file", file, "--format", "json"});
  ExpectSuccess(grid);
  // 15 rows: a 10-year path may start in 1950 to 1953.
  EXPECT_EQ(JsonValues(grid.out, "startYears"),
            (std::vector<std::string>{"4", "0", "0", "0", "0"}));
  EXPECT_EQ(JsonValues(grid.out, "earliestYear"), (std::vector<std::string>{"1950"}));
  ExpectRefusal({"grid", "--history-file", file, "--earliest", "1949"},
                "kestrum-cli: --earliest: \"1949\" must be 1950 or later\n");
  ExpectRefusal({"path", "--history-file", file, "--start", "1954", "--horizon", "10"},
                "kestrum-cli: --start: \"1954\" must be from 1950 to 1953 for a horizon of 10 "
                "years\n");
  // 15 rows less one for the start year and one more leave 13, the longest horizon that still has
  // a start year, 1950 itself.
  ExpectRefusal({"path", "--history-file", file, "--start", "1950", "--horizon", "14"},
                "kestrum-cli: --horizon: \"14\" must be from 1 to 13\n");
}

TEST_F(HistoryFileTest, ABrokenFileIsRefusedWholeWithOneLine) {
  const std::string header = "year,price,dividend,cpi,rate\n";
  // Both ends are included, so rows(1950, 1960) is 11 rows, one below the minimum.
  auto rows = [](int from, int to) {
    std::string text;
    for (int y = from; y <= to; ++y) text += std::to_string(y) + ",10,0.5,100,3\n";
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string where;  // after the file's name
  };
  const Case cases[] = {
      {"a word", header + rows(1950, 1961) + "1962,abc,0.5,100,3\n",
       ":14: price is not a number: \"abc\""},
      {"a gap", header + rows(1950, 1955) + rows(1957, 1970), ":8: year 1957 follows 1955"},
      {"too short", header + rows(1950, 1960), ": 11 rows; a history needs at least 12"},
      {"no rate", "year,price,dividend,cpi\n" + rows(1950, 1970),
       ": no column \"rate\" in the header"},
      {"a point in the European form", "year;price;dividend;cpi;rate\n1950;10.5;0,5;100;3\n",
       ":2: price is not a number: \"10.5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is written over for each case, so the file on disk is the current case's.
    const std::string file = Write("my.csv", c.text);
    // The same one line is expected from each command. path and chart get further options below,
    // so that what is refused is the file and not their own arguments.
    for (const char* command : {"grid", "solve", "chart", "path"}) {
      std::vector<std::string> args = {command, "--history-file", file};
      if (std::string(command) == "path")
        args.insert(args.end(), {"--start", "1950", "--horizon", "10"});
      if (std::string(command) == "chart") args.insert(args.end(), {"--output", "-"});
      ExpectRefusal(args, "kestrum-cli: " + file + c.where + "\n");
    }
  }
  // This file is never written, so the system's own message is expected after its path.
  const std::string missing = (m_folder / "none.csv").string();
  ExpectRefusal({"--history-file", missing},
                "kestrum-cli: " + missing + ": No such file or directory\n");
  ExpectRefusal({"--history", "1999"},
                "kestrum-cli: --history: \"1999\" is neither 1998 nor 2026\n");
  // The file is missing here too, yet the expected line names the clash of options, so the clash
  // has to be reported ahead of the file.
  ExpectRefusal({"--history", "2026", "--history-file", missing},
                "kestrum-cli: --history: \"2026\" cannot be given together with --history-file\n");
}

}  // namespace
}  // namespace kestrum::cli_test
