// The calculator's input rules, driven through the windowless harness the
// way the dialog drives them: acceptance, the lock rules and their cascade
// with its recalculation counts, and the opening sequence.
#include "model/calculator_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "model/field_harness.h"
#include "tests/fixtures/cascade_cases.h"
#include "tests/fixtures/settings.h"

namespace kestrum {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const FieldHarness::FieldWrite& w, std::ostream* os) {
  *os << "{field " << static_cast<int>(w.field) << ", \"" << w.text << "\"}";
}

namespace {

using Write = FieldHarness::FieldWrite;

// The checks that loop over the fields use this list, so a new InputField must be added here, or
// it goes untested without any failure.
constexpr InputField kAllFields[] = {InputField::InitialFunds,   InputField::WithdrawalRate,
                                     InputField::AnnualExpenses, InputField::BondYears,
                                     InputField::MarginPremium,  InputField::EarliestYear};

// What the window must never do: show one plan and compute another. Each
// field's text, read as a person's edit, gives the value in use, or the
// field is marked as refused.
void ExpectFieldsShowThePlan(const FieldHarness& h) {
  // A refused field is skipped because its text is meant to differ from the plan: its note says
  // which value is in use instead.
  for (const InputField field : kAllFields) {
    if (!h.RefusalNote(field).empty()) continue;
    EXPECT_TRUE(ShowsValueInUse(h.Settings(), field, h.Text(field)))
        << "field " << static_cast<int>(field) << " shows \"" << h.Text(field) << "\" unmarked";
  }
}

// The values are compared exactly, with no tolerance, because a rejected edit must leave the very
// same doubles. A member added to CalculatorSettings must be added here too, or a change to it
// would pass as no change.
bool SameSettings(const CalculatorSettings& a, const CalculatorSettings& b) {
  return a.m_initialFunds == b.m_initialFunds && a.m_withdrawalRate == b.m_withdrawalRate &&
         a.m_annualExpenses == b.m_annualExpenses && a.m_bondYears == b.m_bondYears &&
         a.m_useMargin == b.m_useMargin && a.m_marginPremium == b.m_marginPremium &&
         a.m_earliestYear == b.m_earliestYear && a.m_sellAtHigh == b.m_sellAtHigh;
}

// The Lock boxes as a person leaves them by clicking. The lock rules'
// cases start from every box clear, the funds' Lock unticked again.
void SetLocks(FieldHarness& h, bool funds, bool expenses) {
  // A click toggles the box, so it is made just when the state differs from the one wanted.
  // Calling this twice with the same arguments clicks nothing the second time.
  if (h.IsFundsLocked() != funds) h.ClickLockFunds();
  if (h.IsExpensesLocked() != expenses) h.ClickLockExpenses();
}

// A started calculator with every Lock clear, as the lock rules' cases
// begin.
void StartWithLocksClear(FieldHarness& h) {
  // The order matters. Start-up ticks the funds' Lock, so the boxes are cleared after it, and the
  // log is emptied last so that the opening writes and runs don't count towards a test's own.
  h.StartUp();
  SetLocks(h, false, false);
  h.ClearLog();
}

// This test calls StartUp directly, without StartWithLocksClear, because it needs the log of the
// opening and the locks as the opening leaves them.
TEST(StartUpTest, OpeningSequenceLeavesTheStartingPlan) {
  FieldHarness calc;
  calc.StartUp();

  EXPECT_EQ(calc.Text(InputField::InitialFunds), "$1,000");
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "5.00%");
  EXPECT_EQ(calc.Text(InputField::AnnualExpenses), "$50");
  EXPECT_EQ(calc.Text(InputField::BondYears), "2");
  EXPECT_EQ(calc.Text(InputField::MarginPremium), "2.0%");
  EXPECT_EQ(calc.Text(InputField::EarliestYear), "1871");

  const CalculatorSettings& s = calc.Settings();
  fixtures::ExpectStartingSettings(s);
  // The funds' Lock is ticked last, after the grid: see below.
  EXPECT_TRUE(calc.IsFundsLocked());
  EXPECT_FALSE(calc.IsRateLocked());
  EXPECT_FALSE(calc.IsExpensesLocked());
  EXPECT_TRUE(calc.IsKeepPaceChecked());
  EXPECT_FALSE(calc.IsPriceHighChecked());
  EXPECT_TRUE(calc.IsUseMarginChecked());

  // The rate's change rewrites the expenses (rejected when it comes back),
  // then the opening writes go on with the expenses as they now stand.
  const std::vector<Write> expectedWrites = {
      {InputField::InitialFunds, "$1,000"}, {InputField::WithdrawalRate, "5.00%"},
      {InputField::AnnualExpenses, "$50"},  {InputField::AnnualExpenses, "$50"},
      {InputField::BondYears, "2"},         {InputField::MarginPremium, "2.0%"},
      {InputField::EarliestYear, "1871"},
  };
  // The whole list is compared, order and repeats included. The first $50 is the rewrite caused by
  // the rate, 1000 at 5%, and the second is the opening's own write of the same field.
  EXPECT_EQ(calc.Writes(), expectedWrites);

  // Rate, bond years, premium and year each recalculate with both
  // rebalancing boxes still clear; the last run is the dialog's own.
  const auto& runs = calc.Recalculations();
  // Seven writes lead to four runs here, as the writes of the funds and of the expenses add none.
  // The size is asserted first because runs[4] is read below.
  ASSERT_EQ(runs.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(runs[i].replenishBonds);
    EXPECT_FALSE(runs[i].repayMargin);
    EXPECT_EQ(runs[i].settings.m_annualExpenses, 50.0);  // the default 5000 never runs
  }
  EXPECT_TRUE(runs[4].replenishBonds);
  EXPECT_TRUE(runs[4].repayMargin);
  EXPECT_TRUE(SameSettings(runs[4].settings, s));
}

// The calculator just after start-up, every Lock clear: F = 1000, R = 5,
// E = 50.
class StartedCalculatorTest : public ::testing::Test {
 protected:
  // The snapshot is taken after the locks are cleared. Tests that build their own harness also
  // compare with it, which works because each harness started this way ends at the same settings.
  void SetUp() override {
    StartWithLocksClear(calc);
    before = calc.Settings();
  }

  // This covers the stored values, the fields written and the runs since start-up. The edited
  // field's own text is left out, since a refused text stays in its field.
  void ExpectNothingChanged() {
    EXPECT_TRUE(SameSettings(calc.Settings(), before));
    EXPECT_TRUE(calc.Writes().empty());
    EXPECT_TRUE(calc.Recalculations().empty());
  }

  FieldHarness calc;
  CalculatorSettings before;
};

class CascadeTest : public ::testing::TestWithParam<fixtures::CascadeCase> {};

TEST_P(CascadeTest, RewritesAndRecalculatesOnTheFinalValues) {
  // Each case needs at least one write: the last check on the field texts reads c.writes.back(),
  // which is undefined for an empty list.
  const fixtures::CascadeCase& c = GetParam();
  std::vector<Write> expectedWrites;
  for (const fixtures::Rewrite& w : c.writes) expectedWrites.push_back({w.field, w.text});
  // Both rounds have the same expectations, so a rule that began to look at the rate's Lock would
  // fail in the second round.
  for (const bool lockRate : {false, true}) {
    SCOPED_TRACE(lockRate ? "with the rate box" : "without the rate box");
    FieldHarness h;
    StartWithLocksClear(h);
    SetLocks(h, c.lockFunds, c.lockExpenses);
    if (lockRate) h.ClickLockRate();  // consulted by no rule
    // The lock clicks must not have recalculated, or the count below would include runs that don't
    // come from the edit.
    ASSERT_TRUE(h.Recalculations().empty());

    // One edit may set off a chain: the rewritten text goes into its field, is read back there,
    // and may rewrite a third value or the edited field itself. The logged writes keep that order.
    h.TypeText(c.edited, c.text);

    const CalculatorSettings& s = h.Settings();
    EXPECT_EQ(s.m_initialFunds, c.funds);
    EXPECT_EQ(s.m_withdrawalRate, c.rate);
    EXPECT_EQ(s.m_annualExpenses, c.expenses);
    EXPECT_EQ(h.Writes(), expectedWrites);
    ASSERT_EQ(h.Recalculations().size(), c.recalculations);
    // Inner and outer recalculations all run on the final values.
    for (const auto& run : h.Recalculations()) EXPECT_TRUE(SameSettings(run.settings, s));
    // The last rewrite stands in its field.
    EXPECT_EQ(h.Text(c.writes.back().field), c.writes.back().text);
    ExpectFieldsShowThePlan(h);
  }
}

// The case's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(LockRules, CascadeTest, ::testing::ValuesIn(fixtures::CascadeCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(StartedCalculatorTest, TheRateReadBackMovesTheLockedFunds) {
  // Funds 3000 with the expenses of 50 locked: (50 * 100) / 3000 shows as
  // 1.67%, and the funds become (50 * 100) / 1.67.
  calc.ClickLockExpenses();
  // The rate is read back from its two-decimal text, not from the full quotient 1.666..., so 5000
  // / 1.67 gives 2994.01 and not the 3000 typed. The edit and the rate's read-back recalculate
  // once each, which makes two runs.
  calc.TypeText(InputField::InitialFunds, "3000");
  EXPECT_EQ(calc.Settings().m_initialFunds, 2994.011976047904);
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "1.67%");
  EXPECT_EQ(calc.Text(InputField::InitialFunds), "$2,994");
  EXPECT_EQ(calc.Recalculations().size(), 2u);
}

// With the expenses locked every accepted key rewrites the funds with a
// "$" text; the next key is typed after it. Each key is a person's edit,
// so it reads past the "$": the plan follows what is typed.
TEST_F(StartedCalculatorTest, TypingFundsKeyByKeyWithTheExpensesLockedEndsAtThatPlan) {
  // Clearing the field is refused and leaves its text empty. The key 2 then gives a rate of 5000 /
  // 2 = 2500 and funds of 5000 / 2500 = 2, shown as $2, and the next key makes that $20.
  calc.ClickLockExpenses();
  calc.TypeText(InputField::InitialFunds, "");
  const char* const kShownAfterEachKey[] = {"$2", "$20", "$200", "$2,000"};
  for (const char* shown : kShownAfterEachKey) {
    SCOPED_TRACE(shown);
    // The key is the last character of the text expected after it, added to what the field shows
    // now. For the last round that is $200 and 0, read as $2000 and then rewritten as $2,000.
    calc.TypeText(InputField::InitialFunds,
                  calc.Text(InputField::InitialFunds) + shown[std::strlen(shown) - 1]);
    EXPECT_EQ(calc.Text(InputField::InitialFunds), shown);
    ExpectFieldsShowThePlan(calc);
  }
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "2.50%");
  EXPECT_EQ(calc.Settings().m_initialFunds, 2000.0);
  EXPECT_EQ(calc.Settings().m_withdrawalRate, 2.5);
  EXPECT_EQ(calc.Settings().m_annualExpenses, 50.0);
  EXPECT_TRUE(SameSettings(calc.Recalculations().back().settings, calc.Settings()));
}

// A key typed after the funds that the opening wrote, "$1,000": a person's
// text now, read whole, in digit groups or not at all.
TEST_F(StartedCalculatorTest, AKeyTypedAfterTheOpeningFundsIsReadWhole) {
  // The last group would have four digits, so the text is refused and the plan stays at 1000. With
  // the comma moved, the same digits are accepted, and 5% of 10005 is 500.25, shown as $500.
  calc.TypeText(InputField::InitialFunds, "$1,0005");
  EXPECT_EQ(calc.Settings().m_initialFunds, 1000.0);
  EXPECT_EQ(calc.RefusalNote(InputField::InitialFunds),
            "Not a number as a whole: the results are for $1,000");
  calc.TypeText(InputField::InitialFunds, "$10,005");
  EXPECT_EQ(calc.Settings().m_initialFunds, 10005.0);
  EXPECT_EQ(calc.Text(InputField::AnnualExpenses), "$500");
  EXPECT_EQ(calc.RefusalNote(InputField::InitialFunds), "");
}

// The note is compared whole: the reason first, then the value still in use, worded for its field.
struct RefusalCase {
  const char* name;
  InputField field;
  const char* text;
  const char* note;
};

// A text with no number at its front is "Not a number", while one that starts with a number and
// goes on is "Not a number as a whole", as in 4 percent. One "$" is taken off first: $-5 is then
// judged by its sign, but $$5 still has no number at its front. Each value in use is that of the
// starting plan.
const RefusalCase kRefusalCases[] = {
    {"FundsWord", InputField::InitialFunds, "abc", "Not a number: the results are for $1,000"},
    {"FundsEmpty", InputField::InitialFunds, "  ", "Empty: the results are for $1,000"},
    {"FundsDollarNegative", InputField::InitialFunds, "$-5",
     "Not above zero: the results are for $1,000"},
    {"FundsTwoDollars", InputField::InitialFunds, "$$5", "Not a number: the results are for $1,000"},
    {"FundsInfinite", InputField::InitialFunds, "1e999", "Too large: the results are for $1,000"},
    {"FundsExpensesUnderflow", InputField::InitialFunds, "1e-323",
     "Out of range for the other two values: the results are for $1,000"},
    {"RateZero", InputField::WithdrawalRate, "0", "Not above zero: the results are for 5.00%"},
    {"ExpensesWord", InputField::AnnualExpenses, "fifty", "Not a number: the results are for $50"},
    {"BondYearsNegative", InputField::BondYears, "-1",
     "Below zero: the results are for 2 years of expenses in bonds"},
    {"PremiumInfinite", InputField::MarginPremium, "1e999%",
     "Too large: the results are for 2% over the one-year rate"},
    {"YearBeforeTheHistory", InputField::EarliestYear, "1870",
     "Before 1871, where the history starts: the results are for start years from 1871"},
    {"YearWord", InputField::EarliestYear, "x",
     "Not a number: the results are for start years from 1871"},
    {"FundsPointGroups", InputField::InitialFunds, "1.000.000",
     "Not a number as a whole: the results are for $1,000"},
    {"FundsDollarShortGroup", InputField::InitialFunds, "$1,00",
     "Not a number as a whole: the results are for $1,000"},
    {"RateTrailingWord", InputField::WithdrawalRate, "4 percent",
     "Not a number as a whole: the results are for 5.00%"},
    {"BondYearsEmpty", InputField::BondYears, "",
     "Empty: the results are for 2 years of expenses in bonds"},
    {"YearFraction", InputField::EarliestYear, "1871.9",
     "Not a number as a whole: the results are for start years from 1871"},
};

TEST_F(StartedCalculatorTest, ARefusedTextIsMarkedWithWhyAndWhatIsInUse) {
  for (const RefusalCase& c : kRefusalCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new calculator because a mark outlives the edit that caused it, and the
    // loop below expects the other fields to have none.
    FieldHarness h;
    StartWithLocksClear(h);
    h.TypeText(c.field, c.text);
    EXPECT_EQ(h.RefusalNote(c.field), c.note);
    for (const InputField other : kAllFields) {
      if (other != c.field) {
        EXPECT_EQ(h.RefusalNote(other), "");
      }
    }
  }
}

// A mark can go in two ways: by an accepted edit of that field, or by a rewrite of it that follows
// from an edit elsewhere. Another refused text keeps it.
TEST_F(StartedCalculatorTest, TheMarkLastsUntilTheFieldShowsTheValueInUse) {
  calc.TypeText(InputField::InitialFunds, "abc");
  calc.TypeText(InputField::InitialFunds, "ab");  // still refused
  EXPECT_EQ(calc.RefusalNote(InputField::InitialFunds), "Not a number: the results are for $1,000");
  calc.TypeText(InputField::InitialFunds, "2000");
  EXPECT_EQ(calc.RefusalNote(InputField::InitialFunds), "");

  // The calculator's own rewrite shows the value in use: it clears the mark.
  calc.TypeText(InputField::AnnualExpenses, "");
  EXPECT_NE(calc.RefusalNote(InputField::AnnualExpenses), "");
  // The funds' edit recomputes the expenses, 5% of 3000, and writes $150 over the empty text.
  calc.TypeText(InputField::InitialFunds, "3000");
  EXPECT_EQ(calc.Text(InputField::AnnualExpenses), "$150");
  EXPECT_EQ(calc.RefusalNote(InputField::AnnualExpenses), "");
  ExpectFieldsShowThePlan(calc);
}

// A text counts as showing the value when it can be read and agrees with it at the field's shown
// precision. The stored 2994.01 and the typed 2994.2 both show as $2,994, so they agree, but 2,995
// does not.
TEST(ShowsValueInUseTest, ReadsTheTextAsAPersonsEdit) {
  CalculatorSettings s;
  s.m_initialFunds = 2994.011976047904;
  s.m_annualExpenses = 50;
  EXPECT_TRUE(ShowsValueInUse(s, InputField::InitialFunds, "$2,994"));
  EXPECT_TRUE(ShowsValueInUse(s, InputField::InitialFunds, "2994.2"));
  EXPECT_FALSE(ShowsValueInUse(s, InputField::InitialFunds, "$2,995"));
  // The amount would be right, but a text that can't be read as a whole shows no value at all.
  EXPECT_FALSE(ShowsValueInUse(s, InputField::AnnualExpenses, "$$50"));
  // The shown text of the bug this guards against: $800000 while $8 is used.
  s.m_initialFunds = 8;
  EXPECT_FALSE(ShowsValueInUse(s, InputField::InitialFunds, "$800,000"));
  s.m_initialFunds = 1234567;
  EXPECT_TRUE(ShowsValueInUse(s, InputField::InitialFunds, "$1,234,567"));
  EXPECT_FALSE(ShowsValueInUse(s, InputField::InitialFunds, "$1,234,567 x"));
  // The result is empty when the form doesn't belong to the field, such as a "$" in the rate.
  // Otherwise it is the number's text with leading blanks and the "$" taken off.
  EXPECT_FALSE(PersonsNumber(InputField::WithdrawalRate, "$5"));
  EXPECT_EQ(PersonsNumber(InputField::AnnualExpenses, "\t$5"), "5");
}

TEST_F(StartedCalculatorTest, RateReadBackRoundsExactHalvesUp) {
  // 5000 / 40000 is exactly 0.125 in binary: it shows as 0.13% (the C
  // library's own printf gives 0.12%), so the funds become 5000 / 0.13.
  calc.ClickLockExpenses();
  // The funds don't stay at the 40000 typed: 5000 / 0.13 is 38461.54, shown as $38,462. The locked
  // expenses hold, and the rounded rate decides the funds.
  calc.TypeText(InputField::InitialFunds, "40000");
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "0.13%");
  EXPECT_EQ(calc.Settings().m_withdrawalRate, 0.13);
  EXPECT_EQ(calc.Settings().m_initialFunds, (50.0 * 100) / 0.13);
  EXPECT_EQ(calc.Text(InputField::InitialFunds), "$38,462");
}

TEST_F(StartedCalculatorTest, RateReadBackAtHalfOfSeventeenDigits) {
  // 105 / 1000 is just below 0.105 in binary, but its 17-digit expansion
  // is the half exactly: it shows as 0.11%.
  calc.ClickLockFunds();
  // The rate is (1.05 * 100) / 1000, and once it is rounded up to 0.11 the expenses follow it:
  // 1000 at 0.11% is 1.1, shown as $1.
  calc.TypeText(InputField::AnnualExpenses, "1.05");
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "0.11%");
  EXPECT_EQ(calc.Settings().m_withdrawalRate, 0.11);
  // The factors are grouped as in the cascade's own product. Floating-point multiplication isn't
  // associative, so another grouping could differ in the last bit and fail this exact comparison.
  EXPECT_EQ(calc.Settings().m_annualExpenses, (1000 * 0.11) * 0.01);
  EXPECT_EQ(calc.Text(InputField::AnnualExpenses), "$1");
}

// The rows leave the flag out when the text must be refused under every setting of the two locks.
struct RejectedCase {
  const char* name;
  InputField field;
  const char* text;
  bool onlyWithExpensesClear = false;  // with the box checked the rate gives way instead
};

const RejectedCase kRejectedCases[] = {
    {"FundsTwoDollars", InputField::InitialFunds, "$$2000"},
    {"FundsDollarNegative", InputField::InitialFunds, "$-5"},
    {"RateDollarText", InputField::WithdrawalRate, "$5"},
    {"FundsEmpty", InputField::InitialFunds, ""},
    {"FundsZero", InputField::InitialFunds, "0"},
    {"FundsNegative", InputField::InitialFunds, "-1000"},
    {"FundsWord", InputField::InitialFunds, "abc"},
    {"FundsInfinite", InputField::InitialFunds, "1e999"},
    {"FundsExpensesOverflow", InputField::InitialFunds, "1e308", true},  // (5 * 1e308) * 0.01
    {"FundsExpensesUnderflow", InputField::InitialFunds, "1e-323"},      // (5 * 1e-323) * 0.01
    // Not a number as a whole: no part of it is taken.
    {"FundsPointGroups", InputField::InitialFunds, "1.000.000"},
    {"FundsBlankGroups", InputField::InitialFunds, "1 000 000"},
    {"FundsSuffixM", InputField::InitialFunds, "1m"},
    {"FundsSuffixK", InputField::InitialFunds, "1000k"},
    {"FundsTrailingLetters", InputField::InitialFunds, "12abc"},
    {"FundsTrailingWords", InputField::InitialFunds, "2000 dollars"},
    {"FundsHex", InputField::InitialFunds, "0x10"},
    {"FundsInfinityWord", InputField::InitialFunds, "inf"},
    {"FundsShortGroup", InputField::InitialFunds, "1,00"},
    {"FundsLongFirstGroup", InputField::InitialFunds, "1000,000"},
    {"FundsDollarAfterNumber", InputField::InitialFunds, "1000$"},
    {"ExpensesPercent", InputField::AnnualExpenses, "50%"},
    {"RateEmpty", InputField::WithdrawalRate, ""},
    {"RateZero", InputField::WithdrawalRate, "0.00%"},
    {"RateInfinite", InputField::WithdrawalRate, "1e999%"},
    {"RateExpensesOverflow", InputField::WithdrawalRate, "1e308", true},
    {"RateGroups", InputField::WithdrawalRate, "1,000"},
    {"RateTwoPercents", InputField::WithdrawalRate, "4%%"},
    {"ExpensesTwoDollars", InputField::AnnualExpenses, "$$50"},
    {"ExpensesEmpty", InputField::AnnualExpenses, ""},
    {"ExpensesInfinite", InputField::AnnualExpenses, "-1e999"},
    {"ExpensesFundsOverflow", InputField::AnnualExpenses, "1e307"},  // (1e307 * 100) / 5
    {"BondYearsEmpty", InputField::BondYears, ""},
    {"BondYearsWord", InputField::BondYears, "inf"},
    {"BondYearsNegative", InputField::BondYears, "-1"},
    {"BondYearsInfinite", InputField::BondYears, "1e999"},
    {"BondYearsPercent", InputField::BondYears, "2%"},
    {"PremiumEmpty", InputField::MarginPremium, " "},
    {"PremiumNegative", InputField::MarginPremium, "-0.5"},
    {"PremiumInfinite", InputField::MarginPremium, "1e400%"},
    {"YearEmpty", InputField::EarliestYear, ""},
    {"YearBeforeData", InputField::EarliestYear, "1870"},
    {"YearExponent", InputField::EarliestYear, "1e3"},
    {"YearNegative", InputField::EarliestYear, "-1900"},
    {"YearFraction", InputField::EarliestYear, "1871.9"},
    {"YearTrailingLetters", InputField::EarliestYear, "1900abc"},
};

TEST_F(StartedCalculatorTest, RejectedTextsChangeNothing) {
  // The two loops give the four settings of the funds' and expenses' boxes, because the locks
  // choose which value is recomputed and so which overflow check an edit meets.
  for (const bool lockFunds : {false, true}) {
    for (const bool lockExpenses : {false, true}) {
      for (const RejectedCase& c : kRejectedCases) {
        if (c.onlyWithExpensesClear && lockExpenses) continue;
        SCOPED_TRACE(std::string(c.name) + (lockFunds ? " funds box" : "") +
                     (lockExpenses ? " expenses box" : ""));
        FieldHarness h;
        StartWithLocksClear(h);
        SetLocks(h, lockFunds, lockExpenses);
        // This is read before the edit, so that a rewrite of the expenses by a refused edit would
        // show even if the settings were unchanged.
        const std::string otherText = h.Text(InputField::AnnualExpenses);
        h.TypeText(c.field, c.text);
        EXPECT_TRUE(SameSettings(h.Settings(), before));
        EXPECT_TRUE(h.Writes().empty());
        EXPECT_TRUE(h.Recalculations().empty());
        // The field keeps the text as typed, marked as refused.
        EXPECT_EQ(h.Text(c.field), c.text);
        EXPECT_FALSE(h.RefusalNote(c.field).empty());
        ExpectFieldsShowThePlan(h);
        // When the expenses are the field edited, they hold the refused text, so the comparison
        // with the earlier text doesn't apply.
        if (c.field != InputField::AnnualExpenses) {
          EXPECT_EQ(h.Text(InputField::AnnualExpenses), otherText);
        }
      }
    }
  }
}

TEST_F(StartedCalculatorTest, ExpensesLockedTooSmallFundsOverflowTheRate) {
  // 5000 / 1e-307 overflows; the edit is refused rather than storing an
  // infinite rate.
  calc.ClickLockExpenses();
  // Here the quotient is about 5e310, past the largest double of about 1.8e308. No rate can be
  // stored, so the funds that asked for it are refused too.
  calc.TypeText(InputField::InitialFunds, "1e-307");
  ExpectNothingChanged();
}

struct AcceptedCase {
  const char* name;
  InputField field;
  const char* text;
  double value;  // the stored value of that field
};

// A person's text is read whole, in the forms its field takes.
const AcceptedCase kAcceptedCases[] = {
    {"FundsDigitGroups", InputField::InitialFunds, "2,000", 2000},
    {"FundsMillionInGroups", InputField::InitialFunds, "1,000,000", 1000000},
    {"FundsDollarGroupsDecimals", InputField::InitialFunds, "$40,000.50", 40000.5},
    {"FundsDollarBlankGroups", InputField::InitialFunds, "$ 1,000", 1000},
    {"FundsLeadingBlanks", InputField::InitialFunds, "  2000", 2000},
    {"FundsTrailingBlanks", InputField::InitialFunds, "2000 \t", 2000},
    {"FundsExponent", InputField::InitialFunds, "1e6", 1000000},
    // The "$" the calculator writes, typed or typed after.
    {"FundsDollarText", InputField::InitialFunds, "$2000", 2000},
    {"FundsBlanksThenDollar", InputField::InitialFunds, " $2000", 2000},
    {"FundsDollarThenBlanks", InputField::InitialFunds, "$ 2000", 2000},
    {"ExpensesDollarText", InputField::AnnualExpenses, "$60", 60},
    {"ExpensesGroups", InputField::AnnualExpenses, "40,000", 40000},
    {"RatePercentText", InputField::WithdrawalRate, "4.50%", 4.5},
    {"RateBlankBeforePercent", InputField::WithdrawalRate, "4 %", 4},
    {"RatePlain", InputField::WithdrawalRate, "4", 4},
    {"BondYearsZero", InputField::BondYears, "0", 0},
    {"BondYearsFraction", InputField::BondYears, "2.5", 2.5},
    {"PremiumZero", InputField::MarginPremium, "0", 0},
    {"PremiumPercentText", InputField::MarginPremium, "3.5%", 3.5},
    {"YearFirst", InputField::EarliestYear, "1871", 1871},
    {"YearPlusSign", InputField::EarliestYear, "+1900", 1900},
    {"YearBeyondData", InputField::EarliestYear, "2000", 2000},
};

// The year is an int and is widened to double without loss, so one value column serves for every
// field.
double StoredValue(const CalculatorSettings& s, InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return s.m_initialFunds;
    case InputField::WithdrawalRate:
      return s.m_withdrawalRate;
    case InputField::AnnualExpenses:
      return s.m_annualExpenses;
    case InputField::BondYears:
      return s.m_bondYears;
    case InputField::MarginPremium:
      return s.m_marginPremium;
    case InputField::EarliestYear:
      return s.m_earliestYear;
  }
  // NaN is unequal to everything, itself included, so a field without a case above makes the
  // comparison fail instead of passing by chance.
  return NAN;
}

TEST_F(StartedCalculatorTest, AcceptedTextsStoreAndRecalculateOnce) {
  for (const AcceptedCase& c : kAcceptedCases) {
    SCOPED_TRACE(c.name);
    FieldHarness h;
    StartWithLocksClear(h);
    h.TypeText(c.field, c.text);
    EXPECT_EQ(StoredValue(h.Settings(), c.field), c.value);
    EXPECT_EQ(h.Recalculations().size(), 1u);
    // Funds, rate and expenses are bound by one equation, so an edit of one rewrites one of the
    // others. Bond years, premium and year stand alone and rewrite nothing.
    const bool tied = c.field == InputField::InitialFunds ||
                      c.field == InputField::WithdrawalRate ||
                      c.field == InputField::AnnualExpenses;
    EXPECT_EQ(h.Writes().size(), tied ? 1u : 0u);
    // The edited field isn't put into the calculator's own format: 2,000 stays as typed and
    // doesn't become $2,000.
    EXPECT_EQ(h.Text(c.field), c.text);
    EXPECT_EQ(h.RefusalNote(c.field), "");
    ExpectFieldsShowThePlan(h);
  }
}

// The first minutes of a new user: the funds, then the expenses, typed as
// people write them. The funds' Lock, ticked at start, keeps the funds and
// moves the rate.
TEST(FirstMinutesTest, FundsThenExpensesInDigitGroupsKeepTheFundsAndMoveTheRate) {
  FieldHarness calc;
  // The locks are left as start-up sets them, since this case depends on the funds' Lock being
  // ticked.
  calc.StartUp();
  calc.TypeText(InputField::InitialFunds, "1,000,000");
  // After the first edit the expenses are 50000, 5% of a million. This one keeps the funds, so the
  // rate becomes (40000 * 100) / 1000000 = 4. Its text, 4.00%, reads back exactly, so the expenses
  // stay at 40000.
  calc.TypeText(InputField::AnnualExpenses, "40,000");
  EXPECT_EQ(calc.Settings().m_initialFunds, 1000000.0);
  EXPECT_EQ(calc.Settings().m_withdrawalRate, 4.0);
  EXPECT_EQ(calc.Settings().m_annualExpenses, 40000.0);
  EXPECT_EQ(calc.Text(InputField::InitialFunds), "1,000,000");
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "4.00%");
  for (const InputField field : kAllFields) EXPECT_EQ(calc.RefusalNote(field), "");
  ExpectFieldsShowThePlan(calc);
}

TEST_F(StartedCalculatorTest, TypingAYearCharacterByCharacter) {
  // The empty text and the first three keys are refused, as 1, 19 and 190 lie before 1871. The old
  // year stays in use and nothing runs until the fourth digit.
  calc.TypeText(InputField::EarliestYear, "");
  for (const char* text : {"1", "19", "190"}) {
    SCOPED_TRACE(text);
    calc.TypeText(InputField::EarliestYear, text);
    EXPECT_EQ(calc.Settings().m_earliestYear, 1871);
    EXPECT_TRUE(calc.Recalculations().empty());
  }
  calc.TypeText(InputField::EarliestYear, "1900");
  EXPECT_EQ(calc.Settings().m_earliestYear, 1900);
  EXPECT_EQ(calc.Recalculations().size(), 1u);
}

TEST_F(StartedCalculatorTest, LockBoxesNeitherChangeNorRecalculate) {
  calc.ClickLockFunds();
  calc.ClickLockRate();
  calc.ClickLockExpenses();
  EXPECT_TRUE(calc.IsFundsLocked());
  EXPECT_TRUE(calc.IsRateLocked());
  EXPECT_TRUE(calc.IsExpensesLocked());
  // Unticking is tried as well, since giving a value free must not recompute it: a lock has an
  // effect at the next edit.
  calc.ClickLockFunds();
  EXPECT_FALSE(calc.IsFundsLocked());
  ExpectNothingChanged();
}

TEST_F(StartedCalculatorTest, OptionClicksRecalculateWithTheNewState) {
  calc.ClickUseMargin();
  EXPECT_FALSE(calc.Settings().m_useMargin);
  calc.ClickUseMargin();
  EXPECT_TRUE(calc.Settings().m_useMargin);

  // Both rebalancing boxes are ticked after start-up, so these clicks clear them one after the
  // other. The first of the two runs still has repayMargin set.
  calc.ClickReplenishBonds();
  calc.ClickRepayMargin();
  calc.ClickPriceHigh();
  EXPECT_TRUE(calc.Settings().m_sellAtHigh);
  calc.ClickPriceHigh();  // already selected: still sets and recalculates
  calc.ClickKeepPace();
  EXPECT_FALSE(calc.Settings().m_sellAtHigh);

  const auto& runs = calc.Recalculations();
  // Seven clicks make seven runs, and the indexes below follow the order of the clicks. Each run
  // holds a copy of the state at its click, so later clicks don't alter what it shows.
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_FALSE(runs[0].settings.m_useMargin);
  EXPECT_TRUE(runs[1].settings.m_useMargin);
  EXPECT_FALSE(runs[2].replenishBonds);
  EXPECT_TRUE(runs[2].repayMargin);
  EXPECT_FALSE(runs[3].replenishBonds);
  EXPECT_FALSE(runs[3].repayMargin);
  EXPECT_TRUE(runs[4].settings.m_sellAtHigh);
  EXPECT_TRUE(runs[5].settings.m_sellAtHigh);
  EXPECT_FALSE(runs[6].settings.m_sellAtHigh);
  EXPECT_TRUE(calc.Writes().empty());
}

TEST(ApplyFieldTextTest, ResultSaysWhichFieldToRewrite) {
  CalculatorSettings s;
  // The default expenses of 5000 don't fit funds of 1000 at 5%, so they are set to the amount that
  // does.
  s.m_annualExpenses = 50;
  // Without the harness there are no fields to write to: the result names the field and its new
  // text, 5% of 2000, and writing it is left to the caller.
  FieldEditResult r = s.ApplyFieldText(InputField::InitialFunds, "2000", false, false);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.rewriteField, InputField::AnnualExpenses);
  EXPECT_EQ(r.rewriteText, "$100");

  // Bond years have no part in the lock rules, so no rewrite is asked for even with both flags
  // set.
  r = s.ApplyFieldText(InputField::BondYears, "3", true, true);
  EXPECT_TRUE(r.accepted);
  EXPECT_FALSE(r.rewriteField.has_value());
  EXPECT_EQ(s.m_bondYears, 3.0);

  // The optional must be empty after a refusal as well, or a caller would write to a field
  // although the plan didn't change.
  r = s.ApplyFieldText(InputField::EarliestYear, "1870", false, false);
  EXPECT_FALSE(r.accepted);
  EXPECT_FALSE(r.rewriteField.has_value());
  EXPECT_EQ(s.m_earliestYear, 1871);
}

TEST(FieldTextTest, FormatsOfEveryField) {
  CalculatorSettings s;
  s.m_initialFunds = 2994.011976047904;
  s.m_withdrawalRate = 1.6666666666666667;
  // The amount rounds to zero but keeps its sign, and the minus stands after the "$".
  s.m_annualExpenses = -0.3;
  // Halves round up: 2.5 shows as 3, and the premium of 0.25 as 0.3%. Both are exact in binary, so
  // rounding to even would give 2 and 0.2% instead.
  s.m_bondYears = 2.5;
  s.m_marginPremium = 0.25;
  s.m_earliestYear = 1900;
  EXPECT_EQ(FieldText(s, InputField::InitialFunds), "$2,994");
  EXPECT_EQ(FieldText(s, InputField::WithdrawalRate), "1.67%");
  EXPECT_EQ(FieldText(s, InputField::AnnualExpenses), "$-0");
  EXPECT_EQ(FieldText(s, InputField::BondYears), "3");
  EXPECT_EQ(FieldText(s, InputField::MarginPremium), "0.3%");
  EXPECT_EQ(FieldText(s, InputField::EarliestYear), "1900");
}

}  // namespace
}  // namespace kestrum
