/*
 * Checks that a plan with its switches, history and locks survives being written as JSON and read
 * back, and that a text which is no valid plan is refused with one line saying where and why.
 * Parsed and RefusalOf turn the two outcomes of ParsePlanFile into a plain plan or string for the
 * tests to compare. The round trip starts from a row of kKeptPlans, which FileOf makes into a
 * plan, goes through PlanFileText and Parsed, and ends in ExpectSamePlan. Reading from disk is
 * tested last, with a temporary file, and is left out of the WASI build.
 */
#include "model/plan_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "model/result_column.h"

namespace kestrum {
namespace {

// For texts that should be accepted. A refusal is recorded as a failure with its message, and the
// starting plan is returned so that the calling test can go on. The test fails even if the
// starting plan happens to meet its expectations.
PlanFile Parsed(const std::string& text) {
  Checked<PlanFile> read = ParsePlanFile(text, "plan.json");
  if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
    ADD_FAILURE() << refusal->message;
    return StartingPlanFile();
  }
  return std::get<PlanFile>(read);
}

// For texts that should be refused. It also checks that the refusal names "--plan" as its option.
// A text that is accepted gives "(read)", which matches none of the expected messages.
std::string RefusalOf(const std::string& text) {
  Checked<PlanFile> read = ParsePlanFile(text, "plan.json");
  if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
    EXPECT_EQ(refusal->option, "--plan");
    return refusal->message;
  }
  return "(read)";
}

// Bit for bit, so that -0.0 and 0.0 or two doubles one bit apart differ.
void ExpectSamePlan(const PlanFile& read, const PlanFile& written) {
  const CalculatorSettings& r = read.plan.settings;
  const CalculatorSettings& w = written.plan.settings;
  // == alone takes -0.0 and 0.0 as equal, so the sign bits are compared too. A NaN equals nothing,
  // itself included, and would fail here.
  const auto same = [](double a, double b) { return std::signbit(a) == std::signbit(b) && a == b; };
  EXPECT_TRUE(same(r.m_initialFunds, w.m_initialFunds)) << r.m_initialFunds;
  EXPECT_TRUE(same(r.m_withdrawalRate, w.m_withdrawalRate)) << r.m_withdrawalRate;
  EXPECT_TRUE(same(r.m_annualExpenses, w.m_annualExpenses)) << r.m_annualExpenses;
  EXPECT_TRUE(same(r.m_bondYears, w.m_bondYears)) << r.m_bondYears;
  EXPECT_TRUE(same(r.m_marginPremium, w.m_marginPremium)) << r.m_marginPremium;
  EXPECT_EQ(r.m_useMargin, w.m_useMargin);
  EXPECT_EQ(r.m_sellAtHigh, w.m_sellAtHigh);
  EXPECT_EQ(r.m_earliestYear, w.m_earliestYear);
  EXPECT_EQ(r.m_historyFirstYear, w.m_historyFirstYear);
  EXPECT_EQ(read.plan.replenishBonds, written.plan.replenishBonds);
  EXPECT_EQ(read.plan.repayMargin, written.plan.repayMargin);
  // The histories are compared by address, not by their figures: reading must arrive at the very
  // table the written plan uses. A copy with equal figures would not pass.
  EXPECT_EQ(&*read.plan.history, &*written.plan.history);
  EXPECT_EQ(read.plan.history.name, written.plan.history.name);
  EXPECT_EQ(read.locks, written.locks);
}

// One row of kKeptPlans. The rows are filled by position, so a field added or moved here means
// changing each row as well. There is no withdrawal rate because FileOf works it out from expenses
// and funds.
struct KeptPlan {
  const char* name;
  double funds;
  double expenses;  // the rate follows, as in the window when it gives way
  double bondYears;
  double premium;
  bool useMargin, replenish, repay, sellAtHigh;
  int earliest;
  BuiltInHistory history;
  PlanLocks locks;
};

// The figures are hard to keep in decimal: 0.1 + 0.2 is 0.30000000000000004 and needs 17 digits,
// and 5e-324 is the smallest double above zero. Add new rows at the end, since other tests take
// rows 1 and 2 by their index, and the one for the format spells out row 1 in full.
const KeptPlan kKeptPlans[] = {
    {"starting values",
     1000,
     50,
     2,
     2,
     true,
     true,
     true,
     false,
     1871,
     BuiltInHistory::To1998,
     {true, false, false}},
    {"every switch the other way",
     800000,
     36000,
     0,
     0,
     false,
     false,
     false,
     true,
     1900,
     BuiltInHistory::To2026,
     {false, true, true}},
    {"figures of many digits",
     1234567.891,
     0.1 + 0.2,
     3.3333333333333335,
     1.7976931348623157e300,
     true,
     true,
     false,
     false,
     1999,
     BuiltInHistory::To2026,
     {true, true, true}},
    {"a rate that is not two decimals",
     2994.0119760479042,
     50,
     1e-300,
     5e-324,
     true,
     false,
     true,
     true,
     1950,
     BuiltInHistory::To1998,
     {false, false, true}},
    {"tiny and huge funds",
     1e-300,
     1e-302,
     2,
     2,
     true,
     true,
     true,
     false,
     1871,
     BuiltInHistory::To1998,
     {false, false, false}},
};

PlanFile FileOf(const KeptPlan& kept) {
  PlanFile file = StartingPlanFile();
  file.plan.history = BuiltIn(kept.history);
  CalculatorSettings& s = file.plan.settings;
  // Taken from the history just chosen, so it has to come after that choice. ExpectSamePlan
  // compares this member too.
  s.m_historyFirstYear = file.plan.history->FirstYear();
  s.m_initialFunds = kept.funds;
  s.m_annualExpenses = kept.expenses;
  // The reader also takes funds and expenses as given and works out the rate, so using the same
  // function here makes the two rates agree to the last bit. Expenses of 36000 from funds of
  // 800000 give 4.5. A rate rounded by hand could differ in its last bits and fail the comparison.
  s.m_withdrawalRate = RateFromExpenses(kept.expenses, kept.funds);
  s.m_bondYears = kept.bondYears;
  s.m_marginPremium = kept.premium;
  s.m_useMargin = kept.useMargin;
  s.m_sellAtHigh = kept.sellAtHigh;
  s.m_earliestYear = kept.earliest;
  file.plan.replenishBonds = kept.replenish;
  file.plan.repayMargin = kept.repay;
  file.locks = kept.locks;
  return file;
}

// What is written reads back to the last bit, and so gives the same grid.
TEST(PlanFile, ReadsBackWhatItWrote) {
  for (const KeptPlan& kept : kKeptPlans) {
    SCOPED_TRACE(kept.name);
    const PlanFile written = FileOf(kept);
    const std::string text = PlanFileText(written);
    const PlanFile read = Parsed(text);
    ExpectSamePlan(read, written);
    // Writing the plan that was read must give the same text again, so opening and saving a file
    // does not change it.
    EXPECT_EQ(PlanFileText(read), text);
    // The two switches are not part of the settings and are passed on their own, each from its own
    // plan. One lost in reading would show here as well as in ExpectSamePlan.
    for (const int years : {10, 30, 50}) {
      EXPECT_EQ(FormatResultColumn(*read.plan.history, read.plan.settings, years,
                                   read.plan.replenishBonds, read.plan.repayMargin),
                FormatResultColumn(*written.plan.history, written.plan.settings, years,
                                   written.plan.replenishBonds, written.plan.repayMargin));
    }
  }
}

// Other income, other spending and a fee are kept too, in the plan's order
// and to the last bit, as kestrum-cli's JSON writes them; a plan without
// them writes neither key.
TEST(PlanFile, KeepsTheFlowsAndTheFee) {
  PlanFile written = FileOf(kKeptPlans[1]);
  // A reference into the plan, so what is set through s is what gets written below.
  CalculatorSettings& s = written.plan.settings;
  // Each flow leaves out something different: the first has no last year or growth, the second no
  // name, the third lasts for year 15 alone. The defaults that fill the gaps must come back just
  // as the given values do. The second amount is negative.
  s.m_flows = {
      {.amount = 20000.5, .firstYear = 8, .name = "Social Security"},
      {.amount = -15000, .firstYear = 1, .lastYear = 12, .growth = FlowGrowth::Fixed},
      {.amount = 200000, .firstYear = 15, .lastYear = 15, .growth = FlowGrowth::FixedThenPrices}};
  s.m_feePercent = 0.2;
  const std::string text = PlanFileText(written);
  const PlanFile read = Parsed(text);
  // An ASSERT, because the loop below indexes three flows in the plan that was read.
  ASSERT_EQ(read.plan.settings.m_flows.size(), 3u);
  for (std::size_t f = 0; f < 3; ++f) {
    const Flow& got = read.plan.settings.m_flows[f];
    const Flow& want = s.m_flows[f];
    EXPECT_EQ(got.amount, want.amount);
    EXPECT_EQ(got.firstYear, want.firstYear);
    EXPECT_EQ(got.lastYear, want.lastYear);
    EXPECT_EQ(got.growth, want.growth);
    EXPECT_EQ(got.name, want.name);
  }
  EXPECT_EQ(read.plan.settings.m_feePercent, 0.2);
  EXPECT_EQ(PlanFileText(read), text);
  // Both calls get true for the two switches, whatever the plan says, so a difference could come
  // only from the history or the settings.
  EXPECT_EQ(FormatResultColumn(*read.plan.history, read.plan.settings, 30, true, true),
            FormatResultColumn(*written.plan.history, s, 30, true, true));
  // The same row without flows has no such key. That the fee is left out as well can be seen from
  // the full text in the next test.
  EXPECT_EQ(PlanFileText(FileOf(kKeptPlans[1])).find("flows"), std::string::npos);
}

// Pins the text character by character: the order of the keys, the indentation, whole figures
// without a decimal point and the line end after the last brace. The rate 4.5 is the one FileOf
// works out. Files already saved have this form, so a changed expectation here means a changed
// format.
TEST(PlanFile, TheFormatAsWritten) {
  PlanFile file = FileOf(kKeptPlans[1]);
  EXPECT_EQ(PlanFileText(file),
            "{\n"
            "  \"kestrum\": \"plan\",\n"
            "  \"version\": 1,\n"
            "  \"plan\": {\n"
            "    \"initialFunds\": 800000,\n"
            "    \"withdrawalRate\": 4.5,\n"
            "    \"annualExpenses\": 36000,\n"
            "    \"bondYears\": 0,\n"
            "    \"useMargin\": false,\n"
            "    \"marginPremium\": 0,\n"
            "    \"replenishBonds\": false,\n"
            "    \"repayMargin\": false,\n"
            "    \"sellAtHigh\": true,\n"
            "    \"earliestYear\": 1900,\n"
            "    \"locks\": {\n"
            "      \"initialFunds\": false,\n"
            "      \"withdrawalRate\": true,\n"
            "      \"annualExpenses\": true\n"
            "    },\n"
            "    \"history\": \"1871\u20132026\"\n"
            "  }\n"
            "}\n");
  // A history of the user's own has no name another machine would know.
  file.plan.history = FromFile(History1871To1998(), "/home/ann/my.csv");
  // The table has the figures of a built-in history, so it is not the figures that decide whether
  // the key is written, but that the history was given as one from a file.
  EXPECT_EQ(PlanFileText(file).find("history"), std::string::npos);
}

// What a file leaves out is the starting plan's; of funds, rate and
// expenses the funds and expenses stand and the rate follows from them,
// from the rate only when the expenses are absent; unknown keys are
// ignored.
TEST(PlanFile, WhatAFileGivesAndLeavesOut) {
  const PlanFile start = StartingPlanFile();
  ExpectSamePlan(Parsed("{\"plan\": {}}"), start);
  // Version 7 is above the 1 that is written and is still read. The unknown keys stand at each
  // level, beside the plan, inside it and inside the locks.
  ExpectSamePlan(Parsed("{\"kestrum\": \"plan\", \"version\": 7, \"later\": [1, {}], \"plan\": "
                        "{\"someday\": true, \"locks\": {\"more\": 1}}}"),
                 start);

  // The file's own rate of 1.67 is dropped: 50 from 3000 is 1.6666666666666667, and that is what
  // the plan gets.
  const PlanFile both = Parsed(
      "{\"plan\": {\"initialFunds\": 3000, \"withdrawalRate\": 1.67, \"annualExpenses\": 50}}");
  EXPECT_EQ(both.plan.settings.m_initialFunds, 3000);
  EXPECT_EQ(both.plan.settings.m_annualExpenses, 50);
  EXPECT_EQ(both.plan.settings.m_withdrawalRate, RateFromExpenses(50, 3000));

  // With no expenses in the file the given rate stands, and 4 percent of 3000 makes the expenses
  // 120. The starting plan's expenses must not be used, or they would overrule the rate.
  const PlanFile rateOnly = Parsed("{\"plan\": {\"initialFunds\": 3000, \"withdrawalRate\": 4}}");
  EXPECT_EQ(rateOnly.plan.settings.m_withdrawalRate, 4);
  EXPECT_EQ(rateOnly.plan.settings.m_annualExpenses, ExpensesFromRate(3000, 4));

  // The funds are left to the starting plan, and the rate is worked out anew against them. With
  // funds of 1000, expenses of 40 would make it 4.
  const PlanFile expensesOnly = Parsed("{\"plan\": {\"annualExpenses\": 40}}");
  EXPECT_EQ(expensesOnly.plan.settings.m_initialFunds, start.plan.settings.m_initialFunds);
  EXPECT_EQ(expensesOnly.plan.settings.m_withdrawalRate,
            RateFromExpenses(40, start.plan.settings.m_initialFunds));

  // A kestrum-cli result names its history beside the plan.
  const PlanFile result = Parsed(
      "{\"plan\": {\"initialFunds\": 1000, \"earliestYear\": 1871}, \"history\": {\"name\": "
      "\"1871\u20132026\", \"firstYear\": 1871, \"lastYear\": 2026}, \"horizons\": []}");
  // In such a result the history is an object with a name, where a plan file has a plain text
  // inside the plan. Comparing addresses shows that the name led to the built-in table.
  EXPECT_EQ(&*result.plan.history, &History1871To2026());
  // A UTF-8 byte-order mark and CRLF line ends are fine.
  EXPECT_EQ(
      Parsed("\xEF\xBB\xBF{\r\n\"plan\": {\"bondYears\": 4}\r\n}\r\n").plan.settings.m_bondYears,
      4);
}

struct RefusedFile {
  const char* name;
  const char* text;
  const char* message;  // whole, or for the parser's own words the start
};

// Lines and columns count from 1. A bad value is reported at its own first character: in {"plan":
// {"bondYears": -1}} the -1 is at column 24. A key given twice is reported at the second key, and
// a flow without a first year at its opening brace. Two figures may each be valid and still be
// refused together: expenses of 1e300 from funds of 1e-300 give a rate past the largest double,
// and the refusal then points at the expenses.
const RefusedFile kRefusedFiles[] = {
    {"not JSON", "funds = 1000\n", "plan.json:1:2: not JSON: "},
    {"cut short", "{\"plan\": {\"initialFunds\": 1000,\n", "plan.json:2:1: not JSON: "},
    {"a trailing comma", "{\"plan\": {\"bondYears\": 2,}}", "plan.json:1:26: not JSON: "},
    {"text after the object", "{\"plan\": {}} {}", "plan.json:1:14: not JSON: "},
    {"empty", "", "plan.json:1:1: not JSON: "},
    {"a JSON array", "[1, 2]", "plan.json:1:1: not a plan file: not a JSON object"},
    {"no plan", "{\"kestrum\": \"plan\", \"version\": 1}",
     "plan.json: not a plan file: no \"plan\" in it"},
    {"plan not an object", "{\"plan\": [1]}", "plan.json:1:10: plan: not an object"},
    {"another kind of file", "{\"kestrum\": \"chart\", \"plan\": {}}",
     "plan.json:1:13: kestrum: not \"plan\""},
    {"version zero", "{\"version\": 0, \"plan\": {}}",
     "plan.json:1:13: version: not a whole number from 1"},
    {"version a text", "{\"version\": \"1\", \"plan\": {}}",
     "plan.json:1:13: version: not a whole number from 1"},
    {"funds not above zero",
     "{\"kestrum\": \"plan\", \"version\": 1,\n \"plan\": {\n   \"initialFunds\": -5}}",
     "plan.json:3:20: initialFunds: not above zero"},
    {"funds a text", "{\"plan\": {\"initialFunds\": \"1000\"}}",
     "plan.json:1:27: initialFunds: not a number"},
    {"funds null", "{\"plan\": {\"initialFunds\": null}}",
     "plan.json:1:27: initialFunds: not a number"},
    {"funds past the largest double", "{\"plan\": {\"initialFunds\": 1e999}}",
     "plan.json:1:27: initialFunds: out of range"},
    {"rate zero", "{\"plan\": {\"withdrawalRate\": 0}}",
     "plan.json:1:29: withdrawalRate: not above zero"},
    {"expenses zero", "{\"plan\": {\"annualExpenses\": 0}}",
     "plan.json:1:29: annualExpenses: not above zero"},
    {"a rate out of range", "{\"plan\": {\"initialFunds\": 1e-300, \"annualExpenses\": 1e300}}",
     "plan.json:1:53: annualExpenses: gives a withdrawal rate out of range"},
    {"expenses out of range", "{\"plan\": {\"initialFunds\": 1e300, \"withdrawalRate\": 1e10}}",
     "plan.json:1:52: withdrawalRate: gives annual expenses out of range"},
    {"bond years below zero", "{\"plan\": {\"bondYears\": -1}}",
     "plan.json:1:24: bondYears: below zero"},
    {"premium below zero", "{\"plan\": {\"marginPremium\": -0.5}}",
     "plan.json:1:28: marginPremium: below zero"},
    {"a box not true or false", "{\"plan\": {\"useMargin\": 1}}",
     "plan.json:1:24: useMargin: not true or false"},
    {"the sell signal a word", "{\"plan\": {\"sellAtHigh\": \"high\"}}",
     "plan.json:1:25: sellAtHigh: not true or false"},
    {"replenish null", "{\"plan\": {\"replenishBonds\": null}}",
     "plan.json:1:29: replenishBonds: not true or false"},
    {"repay a number", "{\"plan\": {\"repayMargin\": 0}}",
     "plan.json:1:26: repayMargin: not true or false"},
    {"earliest before the history", "{\"plan\": {\"earliestYear\": 1870}}",
     "plan.json:1:27: earliestYear: before 1871, the history's first year"},
    {"earliest not whole", "{\"plan\": {\"earliestYear\": 1900.5}}",
     "plan.json:1:27: earliestYear: not a whole number"},
    {"earliest a text", "{\"plan\": {\"earliestYear\": \"1900\"}}",
     "plan.json:1:27: earliestYear: not a number"},
    {"earliest past 32 bits", "{\"plan\": {\"earliestYear\": 99999999999}}",
     "plan.json:1:27: earliestYear: out of range"},
    {"locks not an object", "{\"plan\": {\"locks\": true}}",
     "plan.json:1:20: locks: not an object"},
    {"a lock not true or false", "{\"plan\": {\"locks\": {\"annualExpenses\": \"yes\"}}}",
     "plan.json:1:39: locks.annualExpenses: not true or false"},
    {"no built-in history", "{\"plan\": {\"history\": \"1871-2026\"}}",
     "plan.json:1:22: history: not a built-in history (1871\u20131998 or 1871\u20132026)"},
    {"a result's history of a file", "{\"plan\": {}, \"history\": {\"name\": \"my.csv\"}}",
     "plan.json:1:34: history.name: not a built-in history (1871\u20131998 or 1871\u20132026)"},
    {"a key given twice", "{\"plan\": {\"bondYears\": 2,\n  \"bondYears\": 3}}",
     "plan.json:2:3: bondYears: given twice"},
    {"not UTF-8", "{\"plan\": {\"note\": \"\xff\"}}", "plan.json:1:20: not JSON: "},
    {"flows not an array", "{\"plan\": {\"flows\": 5}}", "plan.json:1:20: flows: not an array"},
    {"a flow of no amount", "{\"plan\": {\"flows\": [{\"amount\": 0, \"firstYear\": 1}]}}",
     "plan.json:1:32: flows[0].amount: zero: neither income nor spending"},
    {"a flow without its first year", "{\"plan\": {\"flows\": [{\"amount\": 5}]}}",
     "plan.json:1:21: flows[0]: no firstYear"},
    {"a flow that ends before it starts",
     "{\"plan\": {\"flows\": [{\"amount\": 5, \"firstYear\": 8, \"lastYear\": 3}]}}",
     "plan.json:1:63: flows[0].lastYear: before firstYear"},
    {"a flow's growth unknown",
     "{\"plan\": {\"flows\": [{\"amount\": 5, \"firstYear\": 1, \"growth\": \"cpi\"}]}}",
     "plan.json:1:61: flows[0].growth: none of prices, fixed, fixed-then-prices"},
    {"a fee of a hundred", "{\"plan\": {\"fee\": 100}}", "plan.json:1:18: fee: not below 100"},
    {"a fee below zero", "{\"plan\": {\"fee\": -1}}", "plan.json:1:18: fee: below zero"},
};

TEST(PlanFile, ARefusalIsOneLineNamingThePlaceAndTheKey) {
  for (const RefusedFile& c : kRefusedFiles) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf(c.text);
    // Where the expected message ends in "not JSON: ", just the start is compared and something
    // must follow it. The rest is the parser's own wording, which may change with the library. The
    // other messages are compared whole.
    if (std::string(c.message).ends_with("not JSON: ")) {
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      EXPECT_GT(message.size(), std::string(c.message).size()) << "the parser's words follow";
    } else {
      EXPECT_EQ(message, c.message);
    }
    // Holds for the parser's words too, though some of these texts have line breaks that it could
    // quote.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The parser quotes what it read, but never a stray byte of the file.
    EXPECT_EQ(message.find('\xff'), std::string::npos) << message;
  }
}

TEST(PlanFile, ALargerFileThanOneMebibyteIsRefusedUnread) {
  // Valid JSON, padded past the limit: its size alone refuses it.
  std::string text = "{\"plan\": {}}";
  // Brings the text to exactly one byte past the limit. Spaces after the closing brace are valid
  // JSON, so the content gives no other reason to refuse it.
  text += std::string(kMaxPlanFileBytes + 1 - text.size(), ' ');
  EXPECT_EQ(RefusalOf(text), "plan.json: larger than 1 MiB; a plan file is a few hundred bytes");
  // One space less makes the text exactly as long as the limit, and that is still read.
  text.pop_back();
  EXPECT_EQ(RefusalOf(text), "(read)");
}

#if !defined(__wasi__)

TEST(ReadPlanFile, ReadsTheFileAndNamesItAsGiven) {
  // The random number in the name keeps two test runs at the same time from writing to the same
  // file, barring a chance match.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kestrum-plan-" + std::to_string(std::random_device()()) + ".json");
  const PlanFile written = FileOf(kKeptPlans[2]);
  {
    // The inner block closes the stream, so the text is on its way out of the buffer before
    // ReadPlanFile opens the file. Binary mode keeps Windows from turning each line end into CRLF,
    // so the file has the bytes of PlanFileText.
    std::ofstream out(path, std::ios::binary);
    out << PlanFileText(written);
  }
  Checked<PlanFile> read = ReadPlanFile(path.string());
  ASSERT_TRUE(std::holds_alternative<PlanFile>(read)) << std::get<Refusal>(read).message;
  ExpectSamePlan(std::get<PlanFile>(read), written);
  {
    // Opening the file again for writing empties it, so nothing of the longer plan is left after
    // this short text.
    std::ofstream out(path, std::ios::binary);
    out << "{\"plan\": {\"bondYears\": -2}}";
  }
  read = ReadPlanFile(path.string());
  ASSERT_TRUE(std::holds_alternative<Refusal>(read));
  // The message starts with the whole path as it was passed in, followed by the same line, column
  // and words as for a text parsed from memory.
  EXPECT_EQ(std::get<Refusal>(read).message, path.string() + ":1:24: bondYears: below zero");
  std::filesystem::remove(path);

  // A file that cannot be opened has no line or column to name, so the system's reason comes
  // straight after the path.
  read = ReadPlanFile("no/such/plan.json");
  ASSERT_TRUE(std::holds_alternative<Refusal>(read));
  EXPECT_EQ(std::get<Refusal>(read).message, "no/such/plan.json: No such file or directory");
}

#endif  // !defined(__wasi__)

}  // namespace
}  // namespace kestrum
