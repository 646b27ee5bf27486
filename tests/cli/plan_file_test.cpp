// kestrum-cli --plan: a result read back as a plan gives its own figures,
// the options beside a file override it as they override the starting
// plan, a plan file's plan is kestrum-cli's, and a refused file is one
// line through the real program.
#include "model/plan_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"

namespace kestrum::cli_test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

Args Joined(Args first, const Args& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A scratch folder of the test's own, removed afterwards.
class CliPlanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("kestrum-plan-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string Write(const std::string& name, const std::string& text) const {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path m_folder;
};

// A plan that moves every value off its default.
const Args kOwnPlan = {"--funds",      "800000",     "--expenses",  "36000.5",
                       "--bond-years", "3",          "--no-margin", "--margin-premium",
                       "1.5",          "--no-repay", "--trigger",   "high",
                       "--earliest",   "1900",       "--history",   "2026"};

// Each command's JSON result, read back as the plan of the same command,
// is the same result to the last byte.
TEST_F(CliPlanFileTest, AResultReadBackGivesItsOwnFigures) {
  const struct {
    const char* name;
    Args plan;
    Args command;
  } kCases[] = {
      {"grid of an own plan", kOwnPlan, {}},
      {"grid with a rate of many digits", {"--funds", "3000", "--expenses", "50"}, {}},
      {"a path", kOwnPlan, {"path", "--start", "1966", "--horizon", "40"}},
      {"the starting plan's grid", {"--history", "1998"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CliRun result = RunCli(Joined(Joined(c.command, c.plan), {"--format", "json"}));
    ExpectSuccess(result);
    const std::string file = Write("result.json", result.out);
    const CliRun again = RunCli(Joined(c.command, {"--plan", file, "--format", "json"}));
    ExpectSuccess(again);
    EXPECT_EQ(again.out, result.out);
  }
}

// Options beside a file change what they name and nothing else, as they
// do beside the starting plan: funds or a rate move the expenses, expenses
// move the rate, a history moves an earliest year that stood at its first.
TEST_F(CliPlanFileTest, OptionsBesideAFileOverrideIt) {
  const std::string file = Write("own.json", RunCli(Joined(kOwnPlan, {"--format", "json"})).out);
  // The same plan as options alone, with the rate the file's expenses give.
  const Args kOwnByRate = {"--bond-years", "3",          "--no-margin", "--margin-premium",
                           "1.5",          "--no-repay", "--trigger",   "high"};
  const Args kAt1900 = {"--earliest", "1900", "--history", "2026"};
  const struct {
    const char* name;
    Args beside;
    Args same;
  } kCases[] = {
      {"funds",
       {"--funds", "1e6"},
       Joined(Joined(kOwnByRate, kAt1900), {"--funds", "1e6", "--rate", "4.5000625"})},
      {"expenses",
       {"--expenses", "40000"},
       Joined(Joined(kOwnByRate, kAt1900), {"--funds", "800000", "--expenses", "40000"})},
      {"a rate",
       {"--rate", "4%"},
       Joined(Joined(kOwnByRate, kAt1900), {"--funds", "800000", "--rate", "4"})},
      {"the history",
       {"--history", "1998"},
       Joined(kOwnByRate, {"--funds", "800000", "--expenses", "36000.5", "--earliest", "1900",
                           "--history", "1998"})},
      {"the earliest year",
       {"--earliest", "1929"},
       Joined(kOwnByRate, {"--funds", "800000", "--expenses", "36000.5", "--history", "2026",
                           "--earliest", "1929"})},
      {"a switch",
       {"--no-replenish"},
       Joined(Joined(kOwnByRate, kAt1900),
              {"--funds", "800000", "--expenses", "36000.5", "--no-replenish"})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CliRun over = RunCli(Joined({"--plan", file}, c.beside));
    ExpectSuccess(over);
    const CliRun same = RunCli(c.same);
    ExpectSuccess(same);
    EXPECT_EQ(over.out, same.out);
  }
}

// A plan file's "plan" is kestrum-cli's plan object, with the Locks and the
// history's name beside.
TEST_F(CliPlanFileTest, APlanFilesPlanIsKestrumClisPlan) {
  for (const Args& plan : {kOwnPlan, Args{"--funds", "3000", "--expenses", "50"}, Args{}}) {
    const CliRun result = RunCli(Joined(plan, {"--format", "json"}));
    ExpectSuccess(result);
    const std::string file = Write("result.json", result.out);
    const Checked<PlanFile> read = ReadPlanFile(file);
    ASSERT_TRUE(std::holds_alternative<PlanFile>(read)) << std::get<Refusal>(read).message;
    nlohmann::json written = nlohmann::json::parse(PlanFileText(std::get<PlanFile>(read)));
    EXPECT_EQ(written["kestrum"], "plan");
    EXPECT_EQ(written["version"], 1);
    nlohmann::json& planObject = written["plan"];
    EXPECT_EQ(planObject["history"], nlohmann::json::parse(result.out)["history"]["name"]);
    planObject.erase("history");
    EXPECT_TRUE(planObject["locks"].is_object());
    planObject.erase("locks");
    EXPECT_EQ(planObject, nlohmann::json::parse(result.out)["plan"]);
  }
}

TEST_F(CliPlanFileTest, ARefusedFileIsOneLineAndNothingElse) {
  const std::string bad = Write("bad.json", "{\"plan\": {\n  \"bondYears\": -2}}");
  ExpectRefusal({"--plan", bad}, "kestrum-cli: " + bad + ":2:16: bondYears: below zero\n");
  ExpectRefusal({"solve", "--plan", bad, "--target", "90"},
                "kestrum-cli: " + bad + ":2:16: bondYears: below zero\n");
  const std::string missing = (m_folder / "missing.json").string();
  ExpectRefusal({"--plan", missing}, "kestrum-cli: " + missing + ": No such file or directory\n");
  const std::string large = Write("large.json", std::string(kMaxPlanFileBytes + 1, ' '));
  ExpectRefusal({"--plan", large}, "kestrum-cli: " + large +
                                       ": larger than 1 MiB; a plan file is a few hundred bytes\n");
}

}  // namespace
}  // namespace kestrum::cli_test
