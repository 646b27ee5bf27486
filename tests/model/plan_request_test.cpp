/*
 * Checks that a plan survives the trip into text and back, and that bad text is refused with an
 * exact message. A plan becomes a list of options or an address query. SetPlanOption stores each
 * named value in a PlanRequest as text, and ResolvePlan later reads those texts and returns either
 * a Plan or one Refusal. PlanFromQuery covers the whole way for an address and collects the
 * refusals beside a usable plan. Doubles that must come back unchanged are compared by their bits,
 * and the edited plans come from a FieldHarness that is typed into and clicked.
 */
#include "model/plan_request.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

#include "model/field_harness.h"

namespace kestrum {
namespace {

// Builds a request from name and value pairs. A refusal here fails the test but does not stop it,
// and the remaining pairs are still set. A malformed number such as "1,00" passes through, because
// its text is read only when the request is resolved.
PlanRequest RequestOf(const std::vector<std::pair<std::string, std::string>>& options) {
  PlanRequest r;
  for (const auto& [name, value] : options) {
    if (const std::optional<Refusal> refusal = SetPlanOption(r, name, value)) {
      ADD_FAILURE() << refusal->message;
    }
  }
  return r;
}

// Comparing the patterns is stricter than comparing doubles: 0.0 equals -0.0 as a double but not
// here, and a difference in the last bit shows.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct EditedPlan {
  const char* name;
  std::function<void(FieldHarness&)> edit;
  bool rateKept;  // the address gives back the rate to the bit too
};

// Plans as a person leaves them in the calculator, the locks deciding
// which of funds, rate and expenses gives way.
const EditedPlan kEditedPlans[] = {
    {"starting plan", [](FieldHarness&) {}, true},
    {"funds typed", [](FieldHarness& c) { c.TypeText(InputField::InitialFunds, "2000"); }, true},
    {"rate typed",
     [](FieldHarness& c) {
       // 3.33 % of 1234567.89 is 41111.110737, so the expenses are no round figure and any loss of
       // digits on the way through text would show.
       c.TypeText(InputField::InitialFunds, "1234567.89");
       c.TypeText(InputField::WithdrawalRate, "3.33");
     },
     true},
    // The funds' Lock is ticked at start.
    {"expenses typed with the funds locked",
     [](FieldHarness& c) {
       // The rate has to give way here: 36001 of 800000 is 4.500125 %.
       c.TypeText(InputField::InitialFunds, "800000");
       c.TypeText(InputField::AnnualExpenses, "36001");
     },
     true},
    {"expenses typed with no Lock",
     [](FieldHarness& c) {
       // The click toggles the Lock that is ticked at start, so this clears it before the expenses
       // are typed.
       c.ClickLockFunds();
       c.TypeText(InputField::AnnualExpenses, "36001");
     },
     true},
    {"funds typed with the expenses locked",
     [](FieldHarness& c) {
       // The expenses are typed before they are locked, and the funds come last so that the rate
       // is what gives way. 61234.5 of 1500001 is about 4.0822973 %, with no short decimal form.
       c.TypeText(InputField::AnnualExpenses, "61234.5");
       c.ClickLockExpenses();
       c.TypeText(InputField::InitialFunds, "1500001");
     },
     false},
    {"rate typed with the expenses locked",
     [](FieldHarness& c) {
       // With the expenses held, a typed rate leaves the funds as the derived value, the expenses
       // divided by 0.041.
       c.ClickLockExpenses();
       c.TypeText(InputField::WithdrawalRate, "4.1");
     },
     false},
    {"every other field and box",
     [](FieldHarness& c) {
       // 0.5 is exact in binary and 0.1 is not, so the premium also checks that enough digits are
       // written. The clicks change the settings that options carry as flags or as a word instead
       // of a number.
       c.TypeText(InputField::BondYears, "0.5");
       c.TypeText(InputField::MarginPremium, "0.1");
       c.TypeText(InputField::EarliestYear, "1929");
       c.ClickUseMargin();
       c.ClickReplenishBonds();
       c.ClickRepayMargin();
       c.ClickPriceHigh();
     },
     true},
};

TEST(PlanRequestTest, TheOptionsOfAPlanGiveItBackToTheBit) {
  for (const EditedPlan& c : kEditedPlans) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case keeps one edit from leaking into the next. StartUp has to run
    // first, since the edits assume the state at start, such as the funds' Lock being ticked.
    FieldHarness calculator;
    calculator.StartUp();
    c.edit(calculator);
    // The replenish and repay boxes are not part of CalculatorSettings, so they are read
    // separately and stored beside it in the plan.
    const Plan plan{calculator.Settings(), calculator.IsReplenishBondsChecked(),
                    calculator.IsRepayMarginChecked()};
    const Checked<Plan> resolved = ResolvePlan(RequestOf(PlanOptionsOf(plan)));
    // A failed ASSERT leaves the whole test, so later cases do not run. The message after << is
    // evaluated only on failure, which is why std::get<Refusal> does not throw when a Plan is
    // held.
    ASSERT_TRUE(std::holds_alternative<Plan>(resolved)) << std::get<Refusal>(resolved).message;
    const Plan& back = std::get<Plan>(resolved);
    const CalculatorSettings& s = plan.settings;
    const CalculatorSettings& b = back.settings;
    EXPECT_EQ(Bits(b.m_initialFunds), Bits(s.m_initialFunds));
    EXPECT_EQ(Bits(b.m_annualExpenses), Bits(s.m_annualExpenses));
    // Where the expenses were locked, only the rate may differ in its bits; the funds and expenses
    // above must still match exactly.
    if (c.rateKept) {
      EXPECT_EQ(Bits(b.m_withdrawalRate), Bits(s.m_withdrawalRate));
    }
    EXPECT_EQ(Bits(b.m_bondYears), Bits(s.m_bondYears));
    EXPECT_EQ(Bits(b.m_marginPremium), Bits(s.m_marginPremium));
    EXPECT_EQ(b.m_useMargin, s.m_useMargin);
    EXPECT_EQ(b.m_sellAtHigh, s.m_sellAtHigh);
    EXPECT_EQ(b.m_earliestYear, s.m_earliestYear);
    EXPECT_EQ(back.replenishBonds, plan.replenishBonds);
    EXPECT_EQ(back.repayMargin, plan.repayMargin);
  }
}

// Options list only what differs from the starting plan. They come in a fixed order, not in the
// order of the changes: earliest is set first below, yet no-repay is listed before it.
TEST(PlanRequestTest, TheStartingPlanNeedsNoOptionsAndOthersOnlyTheirOwn) {
  EXPECT_TRUE(PlanOptionsOf(StartingPlan()).empty());
  Plan plan = StartingPlan();
  plan.settings.m_earliestYear = 1950;
  plan.repayMargin = false;
  const std::vector<std::pair<std::string, std::string>> expected = {{"no-repay", ""},
                                                                     {"earliest", "1950"}};
  EXPECT_EQ(PlanOptionsOf(plan), expected);
  plan = StartingPlan();
  plan.settings.m_initialFunds = 2000;
  plan.settings.m_withdrawalRate = 4;
  // The expenses must agree with the other two, 4 % of 2000 being 80. Funds and rate then describe
  // the plan fully and no expenses option is listed.
  plan.settings.m_annualExpenses = ExpensesFromRate(2000, 4);
  const std::vector<std::pair<std::string, std::string>> fundsAndRate = {{"funds", "2000"},
                                                                         {"rate", "4"}};
  EXPECT_EQ(PlanOptionsOf(plan), fundsAndRate);
}

// Each value is read whole in the forms a person types into its field.
struct ValueFormCase {
  const char* option;
  const char* value;
  const char* refusal;  // null: taken
  double funds;         // the funds, or the rate for --rate
};

// Commas must group digits in threes, one leading "$" is taken for funds and one trailing "%" for
// a rate. "$-5" does parse, so it is refused for its range and not for its form, and "1e999" is a
// number too large for a double. An empty value counts as given and is refused, and each message
// quotes the text as it was typed.
const ValueFormCase kValueForms[] = {
    {"funds", "1,000,000", nullptr, 1000000},
    {"funds", "$1,000,000", nullptr, 1000000},
    {"funds", "$ 40,000.50", nullptr, 40000.5},
    {"funds", "1000000", nullptr, 1000000},
    {"funds", "1e6", nullptr, 1000000},
    {"funds", "1,00", R"(--funds: "1,00" is not a number)", 0},
    {"funds", "1.000.000", R"(--funds: "1.000.000" is not a number)", 0},
    {"funds", "1 000 000", R"(--funds: "1 000 000" is not a number)", 0},
    {"funds", "1m", R"(--funds: "1m" is not a number)", 0},
    {"funds", "$$5", R"(--funds: "$$5" is not a number)", 0},
    {"funds", "1e999", R"(--funds: "1e999" is out of range)", 0},
    {"funds", "$-5", R"(--funds: "$-5" must be above 0)", 0},
    {"funds", "", R"(--funds: "" is not a number)", 0},
    {"rate", "4%", nullptr, 4},
    {"rate", "4 %", nullptr, 4},
    {"rate", "4.5", nullptr, 4.5},
    {"rate", "$4", R"(--rate: "$4" is not a number)", 0},
    {"rate", "4%%", R"(--rate: "4%%" is not a number)", 0},
};

TEST(PlanRequestTest, ValuesAreReadWholeInTheFormsOfTheirFields) {
  for (const ValueFormCase& c : kValueForms) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    const Checked<Plan> plan = ResolvePlan(RequestOf({{c.option, c.value}}));
    if (c.refusal) {
      ASSERT_TRUE(std::holds_alternative<Refusal>(plan));
      EXPECT_EQ(std::get<Refusal>(plan).message, c.refusal);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Plan>(plan)) << std::get<Refusal>(plan).message;
    const CalculatorSettings& s = std::get<Plan>(plan).settings;
    // The option is made a std::string because == on two const char* would compare pointers, not
    // text.
    EXPECT_EQ(std::string(c.option) == "rate" ? s.m_withdrawalRate : s.m_initialFunds, c.funds);
  }
}

// The page drops each refused value and keeps the rest of the address.
TEST(PlanRequestTest, DroppingARefusedOptionKeepsTheOthers) {
  PlanRequest request;
  request.funds = "2,00";
  request.expenses = "90";
  request.rate = "4";
  request.earliest = "1800";
  request.noRepay = true;
  std::vector<std::string> refused;
  Checked<Plan> plan = ResolvePlan(request);
  // Each pass resolves again and meets the next refusal. The pointer looks into plan, so its
  // message must be copied and its option dropped before plan is assigned anew.
  while (const Refusal* refusal = std::get_if<Refusal>(&plan)) {
    refused.push_back(refusal->message);
    // The ASSERT also ends the loop: if nothing were dropped, the same refusal would come back
    // forever.
    ASSERT_TRUE(DropRefusedOption(request, *refusal));
    plan = ResolvePlan(request);
  }
  // "90" is a valid amount and is refused only because a rate is given too. Of the two it is the
  // expenses that are dropped, so the rate of 4 stands.
  const std::vector<std::string> expected = {
      R"(--funds: "2,00" is not a number)",
      R"(--expenses: "90" cannot be given together with --rate)",
      R"(--earliest: "1800" must be 1871 or later)"};
  EXPECT_EQ(refused, expected);
  const Plan& p = std::get<Plan>(plan);
  EXPECT_EQ(p.settings.m_initialFunds, 1000);
  EXPECT_EQ(p.settings.m_withdrawalRate, 4);
  EXPECT_FALSE(p.repayMargin);
  // False means the refusal matches no option of the request, so there was nothing to drop.
  EXPECT_FALSE(DropRefusedOption(request, RefuseValue("--format", "xml", "is not text")));
}

TEST(PlanRequestTest, AnAddressNamesOnlyPlanOptionsAndGivesFlagsNoValue) {
  PlanRequest request;
  // SetPlanOption returns the refusal, if there is one, so EXPECT_FALSE here means that the option
  // was taken.
  EXPECT_FALSE(SetPlanOption(request, "no-margin", ""));
  EXPECT_TRUE(request.noMargin);
  EXPECT_FALSE(SetPlanOption(request, "bond-years", "3"));
  EXPECT_EQ(request.bondYears, "3");
  EXPECT_EQ(SetPlanOption(request, "no-repay", "yes")->message,
            R"(--no-repay: "yes" takes no value)");
  EXPECT_FALSE(request.noRepay);
  // Names must match in full; "fund" is not taken as a short form of "funds".
  EXPECT_EQ(SetPlanOption(request, "fund", "2000")->message, "unknown option --fund");
  EXPECT_EQ(SetPlanOption(request, "format", "json")->message, "unknown option --format");
}

// Keeps the order of the refusals, so the comparisons below check their order as well as their
// text.
std::vector<std::string> Messages(const std::vector<Refusal>& refusals) {
  std::vector<std::string> messages;
  for (const Refusal& r : refusals) messages.push_back(r.message);
  return messages;
}

TEST(PlanRequestTest, AQueryIsReadAsTheCommandLineIsAndItsBadValuesAreLeftOut) {
  // The leading "?" may be present or absent, and a flag needs no "=".
  const AddressPlan good = PlanFromQuery("?funds=2000&rate=4.5&no-margin&trigger=high");
  EXPECT_TRUE(good.ignored.empty());
  EXPECT_EQ(good.plan.settings.m_initialFunds, 2000);
  EXPECT_EQ(good.plan.settings.m_annualExpenses, ExpensesFromRate(2000, 4.5));
  EXPECT_FALSE(good.plan.settings.m_useMargin);
  EXPECT_TRUE(good.plan.settings.m_sellAtHigh);

  // Escapes and "+" as a browser's form writes them; "%zz" stands for itself.
  const AddressPlan escaped = PlanFromQuery("funds=2%2C00&earliest=+1950&rate=%zz&&fund=3");
  // The unknown name comes first although it stands last in the address, because names are checked
  // while the query is split and values only afterwards. The "+" became a space, which makes "
  // 1950" no number, and the empty part between "&&" is passed over without a refusal.
  EXPECT_EQ(Messages(escaped.ignored),
            (std::vector<std::string>{"unknown option --fund", R"(--funds: "2,00" is not a number)",
                                      R"(--rate: "%zz" is not a number)",
                                      R"(--earliest: " 1950" is not a number)"}));
  EXPECT_EQ(escaped.plan.settings.m_initialFunds, 1000);
  EXPECT_EQ(escaped.plan.settings.m_earliestYear, 1871);
  EXPECT_EQ(PlanFromQuery("").plan.settings.m_initialFunds, StartingPlan().settings.m_initialFunds);

  // A rate with its percent sign ("%25" escaped), a word in any case.
  const AddressPlan written = PlanFromQuery("rate=4.5%25&margin-premium=1%25&trigger=High");
  EXPECT_TRUE(written.ignored.empty());
  // Writing the query again normalises it: the percent signs are gone and "High" is in lower case.
  EXPECT_EQ(QueryOf(written.plan), "rate=4.5&margin-premium=1&trigger=high");
}

TEST(PlanRequestTest, TheQueryOfAPlanIsShortAndReadsBack) {
  EXPECT_EQ(QueryOf(StartingPlan()), "");
  Plan plan = std::get<Plan>(ResolvePlan(RequestOf({{"funds", "1500000"},
                                                    {"expenses", "61234.5"},
                                                    {"bond-years", "0.25"},
                                                    {"no-replenish", ""},
                                                    {"trigger", "high"}})));
  // The expenses were given, yet the address carries the rate: 61234.5 of 1500000 is 4.0823 %,
  // which is short and still gives the expenses back to the bit, as checked below.
  EXPECT_EQ(QueryOf(plan), "funds=1500000&rate=4.0823&bond-years=0.25&no-replenish&trigger=high");
  const AddressPlan back = PlanFromQuery(QueryOf(plan));
  EXPECT_TRUE(back.ignored.empty());
  EXPECT_EQ(Bits(back.plan.settings.m_annualExpenses), Bits(plan.settings.m_annualExpenses));
  EXPECT_EQ(Bits(back.plan.settings.m_withdrawalRate), Bits(plan.settings.m_withdrawalRate));
  EXPECT_FALSE(back.plan.replenishBonds);
}

// The address writes each number as a person would, the shortest text
// that reads back as the same double, without an exponent where that stays
// short: "funds=1000000", not "1e%2B06".
TEST(PlanRequestTest, TheQueryWritesNumbersAsAPersonWrites) {
  const struct {
    double funds;
    const char* query;
  } cases[] = {{1e6, "funds=1000000&rate=4"},
               {1234567.5, "funds=1234567.5&rate=4"},
               {0.25, "funds=0.25&rate=4"},
               {1e20, "funds=1e%2B20&rate=4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Plan plan = StartingPlan();
    plan.settings.m_initialFunds = c.funds;
    plan.settings.m_withdrawalRate = 4;
    // Kept in step with the funds and rate so that those two alone describe the plan and the
    // expected query stays short. For 1e20 the "+" of the exponent is written as "%2B", since a
    // bare "+" would read back as a space.
    plan.settings.m_annualExpenses = ExpensesFromRate(c.funds, 4);
    EXPECT_EQ(QueryOf(plan), c.query);
    EXPECT_EQ(Bits(PlanFromQuery(QueryOf(plan)).plan.settings.m_initialFunds), Bits(c.funds));
  }
  Plan typed = StartingPlan();
  typed.settings.m_initialFunds = 1000000;
  typed.settings.m_annualExpenses = 40000;
  typed.settings.m_withdrawalRate = RateFromExpenses(40000, 1000000);
  EXPECT_EQ(QueryOf(typed), "funds=1000000&rate=4");
  // The sum is not the double nearest 0.3, so all 17 digits are needed to read it back.
  EXPECT_EQ(PlainDecimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(PlainDecimal(1e-7), "1e-07");
}

// The address names a built-in history as kestrum-cli does, only the one
// it does not start on (1871-1998); a history file has no name an address
// could give.
TEST(PlanRequestTest, TheHistoryReadsFromAndBackIntoTheQuery) {
  const AddressPlan shorter = PlanFromQuery("history=1998&rate=4");
  EXPECT_TRUE(shorter.ignored.empty());
  // Compares addresses, not contents: the plan must refer to the very built-in history that the
  // function returns.
  EXPECT_EQ(&*shorter.plan.history, &History1871To1998());
  EXPECT_EQ(QueryOf(shorter.plan), "rate=4&history=1998");
  EXPECT_EQ(&*PlanFromQuery("history=2026").plan.history, &History1871To2026());
  EXPECT_EQ(&*PlanFromQuery("").plan.history, &History1871To2026());
  EXPECT_EQ(QueryOf(PlanFromQuery("history=2026").plan), "");

  const AddressPlan bad = PlanFromQuery("history=1999&funds=2000&history-file=%2Fetc%2Fpasswd");
  EXPECT_EQ(Messages(bad.ignored),
            (std::vector<std::string>{"unknown option --history-file",
                                      R"(--history: "1999" is neither 1998 nor 2026)"}));
  EXPECT_EQ(&*bad.plan.history, &History1871To2026());
  EXPECT_EQ(bad.plan.settings.m_initialFunds, 2000);
}

// Over a plan that is not the starting one, what the request leaves out
// stays as it was, to the bit.
TEST(PlanRequestTest, OverAPlanOnlyWhatIsGivenChanges) {
  // 50 of 3000 is 1.666... %, which no finite decimal gives exactly, so working the expenses out
  // again from a written rate could change their last bits.
  Plan base = StartingPlan();
  base.settings.m_initialFunds = 3000;
  base.settings.m_annualExpenses = 50;
  base.settings.m_withdrawalRate = RateFromExpenses(50, 3000);
  base.settings.m_earliestYear = 1900;
  base.settings.m_useMargin = false;

  const Plan kept = std::get<Plan>(ResolvePlanOver(base, RequestOf({{"bond-years", "4"}})));
  EXPECT_EQ(Bits(kept.settings.m_annualExpenses), Bits(50));
  EXPECT_EQ(Bits(kept.settings.m_withdrawalRate), Bits(RateFromExpenses(50, 3000)));
  EXPECT_EQ(kept.settings.m_bondYears, 4);
  EXPECT_FALSE(kept.settings.m_useMargin);
  EXPECT_EQ(kept.settings.m_earliestYear, 1900);

  // With only the funds given, the rate is held and the expenses follow, here from 50 to about
  // 100.
  const Plan funds = std::get<Plan>(ResolvePlanOver(base, RequestOf({{"funds", "6000"}})));
  EXPECT_EQ(funds.settings.m_withdrawalRate, base.settings.m_withdrawalRate);
  EXPECT_EQ(funds.settings.m_annualExpenses,
            ExpensesFromRate(6000, base.settings.m_withdrawalRate));
}

#if !defined(__wasi__)

// A history given moves an earliest year that stood at the plan's first
// year, or lies before the new one's, to the new first year, as the
// window's history choice does.
TEST(PlanRequestTest, AHistoryOverAPlanMovesItsEarliestYearAsTheWindowDoes) {
  PlanRequest request;
  request.historyFile = KESTRUM_RECENT_HISTORY_CSV;  // from 1998
  // 1871 is the starting plan's first year and 1900 lies before 1998, so both move to 1998; 2005
  // lies within the new history and stays.
  for (const auto& [earliest, moved] : {std::pair{1871, 1998}, {1900, 1998}, {2005, 2005}}) {
    Plan base = StartingPlan();
    base.settings.m_earliestYear = earliest;
    const Checked<Plan> plan = ResolvePlanOver(base, request);
    ASSERT_TRUE(std::holds_alternative<Plan>(plan)) << std::get<Refusal>(plan).message;
    EXPECT_EQ(std::get<Plan>(plan).settings.m_earliestYear, moved) << earliest;
    EXPECT_EQ(std::get<Plan>(plan).settings.m_historyFirstYear, 1998);
  }
}

#endif  // !defined(__wasi__)

}  // namespace
}  // namespace kestrum
