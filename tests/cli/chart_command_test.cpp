// kestrum-cli chart: an SVG document that an XML reader accepts, with one
// line element per start year of the horizon, as many of them failed as
// the sweep's outcomes below zero, each carrying its start year and its
// final value to the bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <QXmlStreamReader>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "engine/market_history.h"
#include "engine/start_year_sweep.h"
#include "model/calculator_settings.h"
#include "model/path_plan.h"

namespace kestrum::cli_test {
namespace {

// The tests run the command line program, read the SVG it prints and compare it with a sweep run
// inside the test. ReadChart turns the document into a Chart of PathElements and itself fails the
// test on malformed XML. The first test checks years, final values, failures and title against
// SweepStartYears; the next stresses the axis and the line count with extreme plans. The last two
// cover writing to a named file and the exact messages for refused arguments.
struct PathElement {
  std::string classes;
  int startYear = 0;
  double finalValue = 0;
};

struct Chart {
  std::vector<PathElement> paths;
  std::string title;
};

// Reads the document with Qt's XML reader: a document it cannot read fails
// the test.
Chart ReadChart(const std::string& svg) {
  Chart chart;
  QXmlStreamReader xml(QString::fromStdString(svg));
  // Text is collected only while this is set. Any start or end tag sets it anew, so just the text
  // directly after the title's opening tag counts.
  bool inTitle = false;
  int roots = 0;
  // atEnd() also turns true after a parse error, so a broken document ends the loop and is
  // reported by hasError() below.
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == QStringLiteral("svg")) ++roots;
      const auto attributes = xml.attributes();
      const std::string classes = attributes.value("class").toString().toStdString();
      inTitle = classes == "title";
      // The trailing space demands a second class after "path", as in "path failed".
      if (classes.rfind("path ", 0) == 0) {
        EXPECT_EQ(xml.name(), QStringLiteral("polyline"));
        chart.paths.push_back(
            {classes, attributes.value("data-start-year").toInt(),
             ParseNumber(attributes.value("data-final-value").toString().toStdString())});
      }
    } else if (xml.isCharacters() && inTitle) {
      // Appended rather than assigned, since the reader may hand over one text in several pieces.
      chart.title += xml.text().toString().toStdString();
    } else if (xml.isEndElement()) {
      inTitle = false;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Counts svg elements at any depth, so a nested one fails as well as a missing one.
  EXPECT_EQ(roots, 1);
  return chart;
}

// planArgs and settings describe the same plan twice, once for the program and once for the sweep,
// so a change to one needs the same change in the other.
struct Case {
  const char* name;
  std::vector<std::string> planArgs;
  CalculatorSettings settings;
};

std::vector<Case> Cases() {
  CalculatorSettings starting;
  // This plan passes no arguments, so the test also holds the program's defaults to these
  // settings.
  starting.m_annualExpenses = 50;
  CalculatorSettings spender;
  spender.m_initialFunds = 100000;
  spender.m_annualExpenses = 7000;
  spender.m_useMargin = false;
  CalculatorSettings late = starting;
  // Fifty years from 1950 run past 1998, which gives the case with no start year.
  late.m_earliestYear = 1950;
  return {{"starting plan", {}, starting},
          {"spending 7% without margin",
           {"--funds", "100000", "--expenses", "7000", "--no-margin"},
           spender},
          {"from 1950", {"--earliest", "1950"}, late}};
}

TEST(CliChartTest, OneLinePerStartYearFailedAsTheSweepSays) {
  for (const Case& c : Cases()) {
    for (const int horizon : {10, 20, 30, 40, 50}) {
      for (const bool real : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(horizon) + " years" +
                     (real ? ", real" : ""));
        std::vector<std::string> args = c.planArgs;
        // The plan's options come before the word chart and the chart's own after it. An output of
        // "-" sends the SVG to standard output, where run.out picks it up.
        args.insert(args.end(), {"chart", "--horizon", std::to_string(horizon), "--output", "-"});
        if (real) args.push_back("--real");
        const CliRun run = RunCli1998(args);
        ExpectSuccess(run);
        const Chart chart = ReadChart(run.out);

        const CalculatorSettings& s = c.settings;
        std::vector<PathOutcome> outcomes;
        const int survival =
            SweepStartYears(History1871To1998(), PathPlanOf(s, true, true),
                            History1871To1998().YearToIndex(s.m_earliestYear), horizon, outcomes);
        ASSERT_EQ(chart.paths.size(), outcomes.size());
        std::map<int, double> finals;
        int failed = 0;
        for (const PathElement& p : chart.paths) {
          finals[p.startYear] = p.finalValue;
          EXPECT_TRUE(p.classes == "path failed" || p.classes == "path survived") << p.classes;
          if (p.classes == "path failed") {
            ++failed;
            // Together with the equal counts checked below, this means no path that ended below
            // zero is marked as survived.
            EXPECT_LT(p.finalValue, 0) << p.startYear;
          }
        }
        int belowZero = 0;
        for (const PathOutcome& o : outcomes) {
          // Asserted first because operator[] would insert a zero for an absent year and hide that
          // its line is missing.
          ASSERT_TRUE(finals.count(o.startYear)) << o.startYear;
          EXPECT_EQ(std::bit_cast<std::uint64_t>(finals[o.startYear]),
                    std::bit_cast<std::uint64_t>(o.finalValue))
              << o.startYear;
          belowZero += o.finalValue < 0 ? 1 : 0;
        }
        EXPECT_EQ(failed, belowZero);
        const int n = static_cast<int>(outcomes.size());
        // The year can be written out because only the plan from 1950 runs out of start years
        // here. The dollar suffix belongs to the second branch alone, so an empty chart's title is
        // the same with --real.
        const std::string expectedTitle =
            n == 0 ? std::to_string(horizon) + " years: no start year from 1950"
                   : std::to_string(horizon) + " years: " + std::to_string(n - failed) + " of " +
                         std::to_string(n) + " start years lasted (" + std::to_string(survival) +
                         "%)" + (real ? ", in start-year dollars" : "");
        EXPECT_EQ(chart.title, expectedTitle);
      }
    }
  }
}

// Plans of extreme figures on every horizon in both kinds of dollars:
// subnormal ones (the tick loop once never ended on them and took all the
// memory), tiny, huge and mixed. Each ends at once with one line per start
// year and money labels that tell the ticks apart.
TEST(CliChartTest, ExtremePlansChartEveryStartYear) {
  const struct {
    const char* name;
    std::vector<std::string> planArgs;
    bool pastTheLargestDouble = false;  // a line has no point past it
  } kPlans[] = {
      {"subnormal funds, the 5-year high, no margin",
       {"--funds", "4.9406564584124654e-323", "--expenses", "4.9406564584124654e-324",
        "--bond-years", "9", "--margin-premium", "0", "--trigger", "high", "--no-margin",
        "--no-repay", "--history", "1998"}},
      {"the smallest double, to 2026",
       {"--funds", "5e-324", "--expenses", "5e-324", "--trigger", "high", "--history", "2026"}},
      {"tiny", {"--funds", "1e-200", "--rate", "5", "--history", "1998"}},
      {"huge", {"--funds", "1e300", "--rate", "5", "--history", "2026"}},
      {"near the largest double", {"--funds", "1.7e308", "--rate", "1", "--history", "1998"}, true},
      {"huge funds, a tiny rate", {"--funds", "1e300", "--rate", "1e-10", "--history", "2026"}},
      {"tiny funds, huge bonds and premium",
       {"--funds", "1e-300", "--rate", "50", "--bond-years", "1e300", "--margin-premium", "1e300",
        "--history", "1998"}},
  };
  for (const auto& plan : kPlans) {
    // Reads the history from the last argument, so each plan in the table must end with the
    // --history year.
    const bool to2026 = plan.planArgs.back() == "2026";
    const MarketHistory& history = to2026 ? History1871To2026() : History1871To1998();
    for (const int horizon : {10, 20, 30, 40, 50}) {
      for (const bool real : {false, true}) {
        SCOPED_TRACE(std::string(plan.name) + ", " + std::to_string(horizon) + " years" +
                     (real ? ", real" : ""));
        std::vector<std::string> args = plan.planArgs;
        args.insert(args.end(), {"chart", "--horizon", std::to_string(horizon), "--output", "-"});
        if (real) args.push_back("--real");
        const CliRun run = RunCli(args);
        ExpectSuccess(run);
        const Chart chart = ReadChart(run.out);
        // Counts from row 0, since none of these plans passes --earliest.
        const int startYears = AdmissibleStartCount(history, 0, horizon);
        if (plan.pastTheLargestDouble) {
          EXPECT_LE(static_cast<int>(chart.paths.size()), startYears);
        } else {
          EXPECT_EQ(static_cast<int>(chart.paths.size()), startYears);
        }
        EXPECT_EQ(chart.title.rfind(std::to_string(horizon) + " years: ", 0), 0u) << chart.title;
        // The money axis's labels: right-aligned texts beginning with a
        // dollar sign, each once.
        std::set<std::string> labels;
        int count = 0;
        // Searches the raw text for right-aligned elements and takes what lies between the next
        // '>' and '<': text-anchor="end">$10k</text> yields "$10k".
        for (std::size_t at = run.out.find("text-anchor=\"end\""); at != std::string::npos;
             at = run.out.find("text-anchor=\"end\"", at + 1)) {
          const std::size_t begin = run.out.find('>', at) + 1;
          const std::string label = run.out.substr(begin, run.out.find('<', begin) - begin);
          EXPECT_NE(label.find('$'), std::string::npos) << label;
          labels.insert(label);
          ++count;
        }
        EXPECT_GE(count, 2);
        EXPECT_LE(count, 15);
        // The set drops repeats while count does not: five labels with two alike give 4 against 5.
        // A failure prints the start of the document.
        EXPECT_EQ(static_cast<int>(labels.size()), count) << run.out.substr(0, 2000);
      }
    }
  }
}

TEST(CliChartTest, WritesTheFileItNames) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kestrum_chart_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "paths.svg";
  const CliRun toFile = RunCli({"chart", "--horizon", "40", "--output", file.string()});
  ExpectSuccess(toFile);
  // With a file named, nothing may go to standard output.
  EXPECT_EQ(toFile.out, "");
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  const CliRun toStdout = RunCli({"chart", "--horizon", "40", "--output", "-"});
  // Byte for byte the same as a second run to standard output, so the SVG must not vary between
  // runs.
  EXPECT_EQ(written.str(), toStdout.out);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path(), file) << "no half-written file is left";
  }
  // Reached even when a check above fails, because EXPECT records the failure and goes on.
  std::filesystem::remove_all(dir);
}

TEST(CliChartTest, RefusesBadValuesAndWritesNothing) {
  ExpectRefusal({"chart", "--horizon", "25", "--output", "-"},
                "kestrum-cli: --horizon: \"25\" must be 10, 20, 30, 40 or 50\n");
  // The second character is the letter O, not a zero, so this is refused as a number before the
  // list of horizons matters.
  ExpectRefusal({"chart", "--horizon", "3O", "--output", "-"},
                "kestrum-cli: --horizon: \"3O\" is not a number\n");
  ExpectRefusal({"chart"}, "kestrum-cli: --output is required\n");
  ExpectRefusal({"--format", "json", "chart", "--output", "-"},
                "kestrum-cli: --format: \"json\" does not apply to chart, which writes SVG\n");
  // An empty name is given its own message, apart from a missing --output.
  ExpectRefusal({"chart", "--output", ""}, "kestrum-cli: --output: \"\" names no file\n");
  ExpectRefusal({"--funds", "0", "chart", "--output", "-"},
                "kestrum-cli: --funds: \"0\" must be above 0\n");
  // The directory does not exist, so the file cannot be created and the message ends with the
  // system's own text for that error.
  const std::string missing = "/nonexistent-kestrum-dir/paths.svg";
  ExpectRefusal({"chart", "--output", missing}, "kestrum-cli: --output: cannot write \"" + missing +
                                                    "\": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace kestrum::cli_test
