// The calculator dialog on the layer alone, no display: its opening
// sequence, the lock rules' cascades through real nested SetWindowText,
// rejected texts, the option clicks and lock boxes, blank columns, Tab,
// the ways it ends, and the minimized icon's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "chart/path_list.h"
#include "tests/dialog/dialog_fixture.h"
#include "tests/fixtures/cascade_cases.h"
#include "tests/fixtures/settings.h"
#include "tests/fixtures/starting_grid.h"
#include "tests/fixtures/tab_order.h"
#include "wnd/access_keys.h"
#include "wnd/accessibility.h"

namespace kestrum::testing {
namespace {

using Grid = std::array<std::string, kCellCount>;

// The starting plan's grid in the order of the result cells: column by
// column, each top to bottom, its money in digit groups as the window
// writes it.
Grid StartingGrid() {
  Grid grid;
  std::size_t i = 0;
  for (const auto& column : fixtures::kStartingGrid) {
    for (std::string_view text : column) grid[i++] = GroupDigits(std::string(text));
  }
  return grid;
}

const int kInputIds[] = {IDC_INITIAL_FUNDS, IDC_WITHDRAWAL_RATE, IDC_ANNUAL_EXPENSES,
                         IDC_BOND_YEARS,    IDC_MARGIN_PREMIUM,  IDC_EARLIEST_YEAR};

TEST_F(CalculatorDialogTest, OpensWithTheStartingPlanAndItsGrid) {
  WhileOpen(
      [&](wnd::HWND hDlg) {
        EXPECT_EQ(Text(hDlg, IDC_INITIAL_FUNDS), "$1,000");
        EXPECT_EQ(Text(hDlg, IDC_WITHDRAWAL_RATE), "5.00%");
        EXPECT_EQ(Text(hDlg, IDC_ANNUAL_EXPENSES), "$50");
        EXPECT_EQ(Text(hDlg, IDC_BOND_YEARS), "2");
        EXPECT_EQ(Text(hDlg, IDC_MARGIN_PREMIUM), "2.0%");
        EXPECT_EQ(Text(hDlg, IDC_EARLIEST_YEAR), "1871");

        // The funds' Lock is ticked too, once the opening writes and the
        // grid stand.
        for (int id : {IDC_USE_MARGIN, IDC_REPLENISH_BONDS, IDC_REPAY_MARGIN, IDC_KEEP_PACE,
                       IDC_LOCK_FUNDS}) {
          EXPECT_EQ(Check(hDlg, id), wnd::BST_CHECKED) << id;
        }
        for (int id : {IDC_LOCK_RATE, IDC_LOCK_EXPENSES, IDC_PRICE_HIGH}) {
          EXPECT_EQ(Check(hDlg, id), wnd::BST_UNCHECKED) << id;
        }

        const CalculatorSettings& s = dlg.GetSettings();
        fixtures::ExpectStartingSettings(s);

        // Five recalculations, every one writing all fifty cells, so none is
        // left with its template placeholder; only the last, OnInitDialog's
        // own, sees the two rebalancing boxes checked.
        ASSERT_EQ(host.recalculations.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
          SCOPED_TRACE("recalculation " + std::to_string(i + 1));
          const Recalculation& r = host.recalculations[i];
          EXPECT_EQ(r.cellsWritten, kCellCount);
          EXPECT_TRUE(r.AllWritten());
          EXPECT_EQ(r.replenishBonds, i == 4);
          EXPECT_EQ(r.repayMargin, i == 4);
        }
        EXPECT_EQ(ShownGrid(hDlg), StartingGrid());

        // The start-up writes, in order, including the rate's nested one.
        const std::vector<FieldWrite> expectedWrites = {
            {IDC_INITIAL_FUNDS, "$1,000"}, {IDC_WITHDRAWAL_RATE, "5.00%"},
            {IDC_ANNUAL_EXPENSES, "$50"},  {IDC_ANNUAL_EXPENSES, "$50"},
            {IDC_BOND_YEARS, "2"},         {IDC_MARGIN_PREMIUM, "2.0%"},
            {IDC_EARLIEST_YEAR, "1871"},
        };
        EXPECT_EQ(host.fieldWrites, expectedWrites);

        EXPECT_EQ(wnd::GetFocus(), wnd::GetDlgItem(hDlg, IDC_INITIAL_FUNDS));
        const wnd::HICON icon = wnd::LoadIcon(IDR_MAINFRAME);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(hDlg->icons[wnd::ICON_BIG], icon);
        EXPECT_EQ(hDlg->icons[wnd::ICON_SMALL], icon);
        EXPECT_EQ(reinterpret_cast<wnd::HICON>(wnd::SendMessage(hDlg, wnd::WM_QUERYDRAGICON)),
                  icon);
      },
      /*keepOpening=*/true);
}

TEST_F(CalculatorDialogTest, EveryRecalculationReadsRepayThenReplenishPerHorizon) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_REPAY_MARGIN);
    std::vector<int> expected;
    for (int k = 0; k < kHorizonCount; ++k) {
      expected.push_back(IDC_REPAY_MARGIN);
      expected.push_back(IDC_REPLENISH_BONDS);
    }
    EXPECT_EQ(host.checkReads, expected);
  });
}

int IdOf(InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return IDC_INITIAL_FUNDS;
    case InputField::WithdrawalRate:
      return IDC_WITHDRAWAL_RATE;
    case InputField::AnnualExpenses:
      return IDC_ANNUAL_EXPENSES;
    case InputField::BondYears:
      return IDC_BOND_YEARS;
    case InputField::MarginPremium:
      return IDC_MARGIN_PREMIUM;
    case InputField::EarliestYear:
      break;
  }
  return IDC_EARLIEST_YEAR;
}

class CascadeTest : public CalculatorDialogTest,
                    public ::testing::WithParamInterface<fixtures::CascadeCase> {};

// The model's cascade table through the real dialog: the rewrites go
// through SetWindowText and come back as nested changes.
TEST_P(CascadeTest, RewritesNestInsideTheEditAndRecalculateOnFinalValues) {
  const fixtures::CascadeCase& c = GetParam();
  std::vector<FieldWrite> expectedWrites;
  for (const fixtures::Rewrite& w : c.writes) expectedWrites.push_back({IdOf(w.field), w.text});
  WhileOpen([&](wnd::HWND hDlg) {
    // The funds' Lock starts ticked; the case says how each box stands.
    if ((Check(hDlg, IDC_LOCK_FUNDS) == wnd::BST_CHECKED) != c.lockFunds) {
      Click(hDlg, IDC_LOCK_FUNDS);
    }
    if (c.lockExpenses) Click(hDlg, IDC_LOCK_EXPENSES);
    host.Clear();
    Type(hDlg, IdOf(c.edited), c.text);

    const CalculatorSettings& s = dlg.GetSettings();
    EXPECT_EQ(s.m_initialFunds, c.funds);
    EXPECT_EQ(s.m_withdrawalRate, c.rate);
    EXPECT_EQ(s.m_annualExpenses, c.expenses);
    EXPECT_EQ(host.fieldWrites, expectedWrites);
    ASSERT_EQ(host.recalculations.size(), c.recalculations);
    // With two, the inner (from the rate's change) and the outer ran on the
    // same values; both wrote the whole grid.
    for (const Recalculation& r : host.recalculations) {
      EXPECT_EQ(r.cellsWritten, kCellCount);
      EXPECT_EQ(r.cells, host.recalculations.back().cells);
    }
    const ResultColumn tenYears =
        FormatResultColumn(History1871To1998(), s, 10, true, true, MoneyStyle::Grouped);
    EXPECT_EQ(Text(hDlg, IDC_SURVIVAL_10), tenYears[0]);
    EXPECT_EQ(Text(hDlg, IDC_RESULT_10_MIN), tenYears[9]);
    // The field written last shows its rewrite.
    EXPECT_EQ(Text(hDlg, expectedWrites.back().id), expectedWrites.back().text);
  });
}

INSTANTIATE_TEST_SUITE_P(LockRules, CascadeTest, ::testing::ValuesIn(fixtures::CascadeCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CalculatorDialogTest, TheExactFundsOfTheRoundTripAreStored) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_LOCK_EXPENSES);
    Type(hDlg, IDC_INITIAL_FUNDS, "3000");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 5000 / 1.67);
    EXPECT_EQ(Text(hDlg, IDC_INITIAL_FUNDS), "$2,994");
    EXPECT_EQ(Text(hDlg, IDC_WITHDRAWAL_RATE), "1.67%");
  });
}

// With the expenses locked each key's change rewrites the funds with a
// "$" text and leaves the caret after it; the next key, typed there, is
// read past the "$", so the plan follows the keys.
TEST_F(CalculatorDialogTest, FundsTypedKeyByKeyWithTheExpensesLockedEndAtThatPlan) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_LOCK_EXPENSES);
    const wnd::HWND funds = wnd::GetDlgItem(hDlg, IDC_INITIAL_FUNDS);
    Type(hDlg, IDC_INITIAL_FUNDS, "");
    for (const std::string shown : {"$2", "$20", "$200", "$2,000"}) {
      // The key lands where the caret is.
      ASSERT_EQ(funds->selStart, static_cast<int>(funds->text.size()));
      ASSERT_EQ(funds->selEnd, funds->selStart);
      Type(hDlg, IDC_INITIAL_FUNDS, Text(hDlg, IDC_INITIAL_FUNDS) + shown.back());
      EXPECT_EQ(Text(hDlg, IDC_INITIAL_FUNDS), shown);
      EXPECT_EQ(funds->refusalNote, "");
    }
    EXPECT_EQ(Text(hDlg, IDC_WITHDRAWAL_RATE), "2.50%");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 2000.0);
    const ResultColumn thirty = FormatResultColumn(History1871To1998(), dlg.GetSettings(), 30, true,
                                                   true, MoneyStyle::Grouped);
    EXPECT_EQ(Text(hDlg, IDC_SURVIVAL_30), thirty[0]);
    EXPECT_EQ(Text(hDlg, IDC_RESULT_30_50), thirty[5]);
  });
}

// Marked while refused, with the value in use; an accepted text, or the
// calculator's own rewrite of the field, clears the mark.
TEST_F(CalculatorDialogTest, ARefusedFieldIsMarkedUntilItShowsTheValueInUse) {
  WhileOpen([&](wnd::HWND hDlg) {
    const wnd::HWND expenses = wnd::GetDlgItem(hDlg, IDC_ANNUAL_EXPENSES);
    Type(hDlg, IDC_ANNUAL_EXPENSES, "-50");
    EXPECT_EQ(expenses->refusalNote, "Not above zero: the results are for $50");
    EXPECT_EQ(wnd::GetToolTipText(expenses), "Not above zero: the results are for $50");
    Type(hDlg, IDC_INITIAL_FUNDS, "3000");
    EXPECT_EQ(Text(hDlg, IDC_ANNUAL_EXPENSES), "$150");
    EXPECT_EQ(expenses->refusalNote, "");
    EXPECT_EQ(wnd::GetToolTipText(expenses), "");
    // A field with a tip of its own keeps it below the note.
    const wnd::HWND bondYears = wnd::GetDlgItem(hDlg, IDC_BOND_YEARS);
    const std::string ownTip = wnd::GetToolTipText(bondYears);
    Type(hDlg, IDC_BOND_YEARS, "-1");
    EXPECT_EQ(wnd::GetToolTipText(bondYears),
              "Below zero: the results are for 2 years of expenses in bonds\n\n" + ownTip);
    Type(hDlg, IDC_BOND_YEARS, "3");
    EXPECT_EQ(wnd::GetToolTipText(bondYears), ownTip);
  });
}

struct RejectCase {
  const char* name;
  int field;
  const char* text;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

const RejectCase kRejected[] = {
    {"FundsWithTwoDollars", IDC_INITIAL_FUNDS, "$$2000"},
    {"FundsDollarNegative", IDC_INITIAL_FUNDS, "$-5"},
    {"FundsEmpty", IDC_INITIAL_FUNDS, ""},
    {"FundsZero", IDC_INITIAL_FUNDS, "0"},
    {"FundsWords", IDC_INITIAL_FUNDS, "abc"},
    {"RateEmpty", IDC_WITHDRAWAL_RATE, ""},
    {"RateNegative", IDC_WITHDRAWAL_RATE, "-1"},
    {"ExpensesEmpty", IDC_ANNUAL_EXPENSES, ""},
    {"BondYearsNegative", IDC_BOND_YEARS, "-1"},
    {"PremiumNegative", IDC_MARGIN_PREMIUM, "-1"},
    {"YearBeforeTheData", IDC_EARLIEST_YEAR, "1870"},
    {"YearInExponent", IDC_EARLIEST_YEAR, "1e3"},
    {"YearEmpty", IDC_EARLIEST_YEAR, ""},
};

class RejectTest : public CalculatorDialogTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectTest, ChangesNothingButTheFieldsOwnText) {
  WhileOpen([&](wnd::HWND hDlg) {
    const CalculatorSettings before = dlg.GetSettings();
    const Grid gridBefore = ShownGrid(hDlg);
    Type(hDlg, GetParam().field, GetParam().text);
    const CalculatorSettings& after = dlg.GetSettings();
    EXPECT_EQ(after.m_initialFunds, before.m_initialFunds);
    EXPECT_EQ(after.m_withdrawalRate, before.m_withdrawalRate);
    EXPECT_EQ(after.m_annualExpenses, before.m_annualExpenses);
    EXPECT_EQ(after.m_bondYears, before.m_bondYears);
    EXPECT_EQ(after.m_marginPremium, before.m_marginPremium);
    EXPECT_EQ(after.m_earliestYear, before.m_earliestYear);
    EXPECT_TRUE(host.fieldWrites.empty());
    EXPECT_TRUE(host.recalculations.empty());
    EXPECT_EQ(ShownGrid(hDlg), gridBefore);
    EXPECT_EQ(Text(hDlg, GetParam().field), GetParam().text);  // kept as typed
    // Marked, with the value in use, until an accepted text.
    wnd::HWND edit = wnd::GetDlgItem(hDlg, GetParam().field);
    EXPECT_NE(edit->refusalNote.find(": the results are for "), std::string::npos);
    EXPECT_EQ(wnd::GetToolTipText(edit).substr(0, edit->refusalNote.size()), edit->refusalNote);
  });
}

INSTANTIATE_TEST_SUITE_P(Texts, RejectTest, ::testing::ValuesIn(kRejected),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A person's text is read whole or not at all: digit groups are read, a
// text with more than a number in it is refused and marked, and takes no
// part of it.
TEST_F(CalculatorDialogTest, APersonsTextIsReadWholeOrNotAtAll) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_LOCK_FUNDS);  // clear: the funds' edit moves the expenses
    Type(hDlg, IDC_INITIAL_FUNDS, "2,000");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 2000.0);
    Type(hDlg, IDC_INITIAL_FUNDS, "1.000.000");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 2000.0);
    EXPECT_EQ(wnd::GetDlgItem(hDlg, IDC_INITIAL_FUNDS)->refusalNote,
              "Not a number as a whole: the results are for $2,000");
    Type(hDlg, IDC_BOND_YEARS, "");
    EXPECT_EQ(dlg.GetSettings().m_bondYears, 2.0);
    Type(hDlg, IDC_MARGIN_PREMIUM, "0 %");
    EXPECT_EQ(dlg.GetSettings().m_marginPremium, 0.0);
    Type(hDlg, IDC_EARLIEST_YEAR, "1871.9");
    Type(hDlg, IDC_EARLIEST_YEAR, "1900abc");
    EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1871);
    EXPECT_FALSE(wnd::GetDlgItem(hDlg, IDC_EARLIEST_YEAR)->refusalNote.empty());
    // Each accepted text recalculated once; none wrote another field
    // except the funds' expenses.
    EXPECT_EQ(host.recalculations.size(), 2u);
    EXPECT_EQ(host.fieldWrites, (std::vector<FieldWrite>{{IDC_ANNUAL_EXPENSES, "$100"}}));
  });
}

TEST_F(CalculatorDialogTest, TypingAYearKeyByKeyAcceptsOnlyTheWholeYear) {
  WhileOpen([&](wnd::HWND hDlg) {
    Type(hDlg, IDC_EARLIEST_YEAR, "");
    for (const char* prefix : {"1", "19", "190"}) {
      Type(hDlg, IDC_EARLIEST_YEAR, prefix);
      EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1871) << prefix;
    }
    EXPECT_TRUE(host.recalculations.empty());
    Type(hDlg, IDC_EARLIEST_YEAR, "1900");
    EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1900);
    EXPECT_EQ(host.recalculations.size(), 1u);
  });
}

TEST_F(CalculatorDialogTest, OptionClicksSetTheirValueAndRecalculateOnce) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_USE_MARGIN);
    EXPECT_FALSE(dlg.GetSettings().m_useMargin);
    ASSERT_EQ(host.recalculations.size(), 1u);
    Click(hDlg, IDC_USE_MARGIN);
    EXPECT_TRUE(dlg.GetSettings().m_useMargin);

    host.Clear();
    Click(hDlg, IDC_REPLENISH_BONDS);
    Click(hDlg, IDC_REPAY_MARGIN);
    ASSERT_EQ(host.recalculations.size(), 2u);
    EXPECT_FALSE(host.recalculations[0].replenishBonds);
    EXPECT_TRUE(host.recalculations[0].repayMargin);
    EXPECT_FALSE(host.recalculations[1].repayMargin);

    host.Clear();
    Click(hDlg, IDC_PRICE_HIGH);
    EXPECT_TRUE(dlg.GetSettings().m_sellAtHigh);
    EXPECT_EQ(Check(hDlg, IDC_PRICE_HIGH), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_KEEP_PACE), wnd::BST_UNCHECKED);
    Click(hDlg, IDC_PRICE_HIGH);  // already selected: still recalculates
    EXPECT_EQ(host.recalculations.size(), 2u);
    Click(hDlg, IDC_KEEP_PACE);
    EXPECT_FALSE(dlg.GetSettings().m_sellAtHigh);
    EXPECT_EQ(Check(hDlg, IDC_PRICE_HIGH), wnd::BST_UNCHECKED);
    EXPECT_EQ(host.recalculations.size(), 3u);
    EXPECT_TRUE(host.fieldWrites.empty());
  });
}

// The chart beside the grid is drawn from the grid's own run of the start
// years: after every kind of change it holds the paths that the chart's
// own sweep gives for the plan, the boxes, its horizon and its dollars.
TEST_F(CalculatorDialogTest, TheChartAlwaysShowsThePlanOfTheGrid) {
  WhileOpen([&](wnd::HWND hDlg) {
    const auto* pane = static_cast<const CChartPane*>(wnd::GetDlgItem(hDlg, IDC_CHART)->attached);
    const auto expectChartOfThePlan = [&](const char* after) {
      SCOPED_TRACE(after);
      const chart::ChartPaths own =
          chart::ComputeChartPaths(*dlg.GetHistory(), dlg.GetSettings(),
                                   Check(hDlg, IDC_REPLENISH_BONDS) == wnd::BST_CHECKED,
                                   Check(hDlg, IDC_REPAY_MARGIN) == wnd::BST_CHECKED,
                                   pane->GetHorizon(), pane->GetRealDollars());
      const chart::ChartPaths& shown = pane->GetPaths();
      EXPECT_EQ(shown.horizon, own.horizon);
      EXPECT_EQ(shown.realDollars, own.realDollars);
      EXPECT_EQ(shown.nominal.firstStartYear, own.nominal.firstStartYear);
      EXPECT_EQ(shown.nominal.netWorths, own.nominal.netWorths);
      EXPECT_EQ(shown.shown, own.shown);
      EXPECT_EQ(shown.survivors, own.survivors);
    };
    expectChartOfThePlan("opening");
    Type(hDlg, IDC_INITIAL_FUNDS, "2000");
    expectChartOfThePlan("funds typed");
    Click(hDlg, IDC_REPLENISH_BONDS);
    expectChartOfThePlan("replenish cleared");
    Click(hDlg, IDC_CHART_HORIZON_10 + 4);
    expectChartOfThePlan("50 years charted");
    Click(hDlg, IDC_REAL_DOLLARS);
    expectChartOfThePlan("start-year dollars");
    Type(hDlg, IDC_WITHDRAWAL_RATE, "6");
    expectChartOfThePlan("rate typed");
    Click(hDlg, IDC_HISTORY_2026);
    expectChartOfThePlan("1871-2026");
    Type(hDlg, IDC_EARLIEST_YEAR, "1990");
    expectChartOfThePlan("no start years for 50 years");
  });
}

// The two boxes without a text of their own have it in the label beside
// them; a click there is a click on the box. Every other label is only a
// label.
TEST_F(CalculatorDialogTest, TheLabelsBesideTheTextlessBoxesTakeTheirClicks) {
  WhileOpen([&](wnd::HWND hDlg) {
    for (const auto& child : hDlg->children) {
      if (child->kind != wnd::WindowKind::Static) continue;
      SCOPED_TRACE(child->text);
      const wnd::HWND button = wnd::GetLabelledButton(child.get());
      if (wnd::StripMnemonic(child->text) ==
          "Use margin to pay expenses when bonds are exhausted") {
        EXPECT_EQ(button, wnd::GetDlgItem(hDlg, IDC_USE_MARGIN));
      } else if (wnd::StripMnemonic(child->text) == "Funds keep pace with spending") {
        EXPECT_EQ(button, wnd::GetDlgItem(hDlg, IDC_KEEP_PACE));
      } else {
        EXPECT_EQ(button, nullptr);
      }
    }
    const auto clickLabel = [&](const std::string& text) {
      for (const auto& child : hDlg->children) {
        if (wnd::StripMnemonic(child->text) == text) wnd::user::Click(child.get());
      }
    };
    Click(hDlg, IDC_PRICE_HIGH);
    host.Clear();
    clickLabel("Funds keep pace with spending");
    EXPECT_FALSE(dlg.GetSettings().m_sellAtHigh);
    EXPECT_EQ(Check(hDlg, IDC_KEEP_PACE), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_PRICE_HIGH), wnd::BST_UNCHECKED);
    clickLabel("Use margin to pay expenses when bonds are exhausted");
    EXPECT_FALSE(dlg.GetSettings().m_useMargin);
    EXPECT_EQ(Check(hDlg, IDC_USE_MARGIN), wnd::BST_UNCHECKED);
    EXPECT_EQ(host.recalculations.size(), 2u);
    clickLabel("Sells stocks to buy bonds or reduce margin when:");
    clickLabel("Cost of margin over treasury bonds");
    EXPECT_EQ(host.recalculations.size(), 2u);
    EXPECT_FALSE(dlg.GetSettings().m_useMargin);
  });
}

// Alt reaches every field, button and list of a dialog with a letter of its
// own: a field or list by its label's, a box or button by its own or its
// label's, a radio group by its label's, a row's buttons by their row's
// heading (the first; Tab goes on to the others of the line). No two texts
// share a letter.
void ExpectEveryControlHasAnAccessKeyOfItsOwn(wnd::HWND hDlg) {
  std::map<char, std::string> keys;
  std::set<wnd::HWND> reached;
  std::set<wnd::HWND> rowFirsts;
  for (const auto& child : hDlg->children) {
    const char key = wnd::AccessKeyOf(child->text);
    if (key == 0) continue;
    const auto [at, added] = keys.emplace(key, child->text);
    EXPECT_TRUE(added) << child->text << " repeats the key of " << at->second;
    const wnd::HWND target = wnd::GetAccessKeyTarget(child.get());
    EXPECT_NE(target, nullptr) << child->text;
    reached.insert(target);
    // A button that a label reaches and is not the text of: a row's.
    if (target && target->kind == wnd::WindowKind::Button && target != child.get() &&
        wnd::GetLabelledButton(child.get()) != target &&
        target->ButtonType() == wnd::BS_PUSHBUTTON) {
      rowFirsts.insert(target);
    }
  }
  // A radio group is reached when one of its radios is.
  std::vector<wnd::HWND> group;
  bool groupReached = false;
  const auto endGroup = [&] {
    for (const wnd::HWND radio : group) {
      EXPECT_TRUE(groupReached) << "no key reaches the group of " << radio->text;
    }
    group.clear();
    groupReached = false;
  };
  wnd::HWND previous = nullptr;  // the control before, on its line
  for (const auto& child : hDlg->children) {
    const wnd::HWND control = child.get();
    if (control->style & wnd::WS_GROUP) endGroup();
    if (!control->IsVisible()) continue;
    const bool radio = control->kind == wnd::WindowKind::Button &&
                       control->ButtonType() == wnd::BS_AUTORADIOBUTTON;
    if (radio) {
      group.push_back(control);
      groupReached = groupReached || reached.count(control) > 0;
    } else if (control->kind == wnd::WindowKind::Edit || control->kind == wnd::WindowKind::Button ||
               control->kind == wnd::WindowKind::ListView) {
      const bool sameLine = previous && previous->dialogUnits.top == control->dialogUnits.top;
      if (reached.count(control) == 0 && sameLine && rowFirsts.count(previous) == 1) {
        reached.insert(control);
      }
      EXPECT_EQ(reached.count(control), 1u) << "no key reaches " << control->id;
    }
    if (control->kind != wnd::WindowKind::Static) previous = control;
  }
  endGroup();
}

TEST_F(CalculatorDialogTest, EveryFieldAndButtonHasAnAccessKeyOfItsOwn) {
  WhileOpen([&](wnd::HWND hDlg) { ExpectEveryControlHasAnAccessKeyOfItsOwn(hDlg); });
}

TEST(SafeRatesDialog, EveryFieldAndButtonHasAnAccessKeyOfItsOwn) {
  const wnd::HWND hDlg = wnd::CreateDialogWindow(*wnd::FindDialogTemplate(IDD_SAFE_RATES), nullptr);
  ExpectEveryControlHasAnAccessKeyOfItsOwn(hDlg);
  // A row's key reaches its "Use rate", that of 30 years by Alt+3.
  EXPECT_EQ(wnd::FindAccessKeyTarget(hDlg, '3'), wnd::GetDlgItem(hDlg, IDC_USE_RATE_30));
  wnd::DestroyDialog(hDlg);
}

TEST_F(CalculatorDialogTest, LockBoxesToggleAndRecalculateNothing) {
  WhileOpen([&](wnd::HWND hDlg) {
    const CalculatorSettings before = dlg.GetSettings();
    for (int id : {IDC_LOCK_FUNDS, IDC_LOCK_RATE, IDC_LOCK_EXPENSES}) {
      const int state = Check(hDlg, id);
      Click(hDlg, id);
      EXPECT_NE(Check(hDlg, id), state) << id;
    }
    EXPECT_TRUE(host.recalculations.empty());
    EXPECT_TRUE(host.fieldWrites.empty());
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, before.m_initialFunds);
  });
}

TEST_F(CalculatorDialogTest, TheRateLockChangesNoOutcome) {
  std::vector<std::string> outcomes;
  for (bool lockRate : {false, true}) {
    WhileOpen([&](wnd::HWND hDlg) {
      if (lockRate) Click(hDlg, IDC_LOCK_RATE);
      Type(hDlg, IDC_INITIAL_FUNDS, "3000");
      Type(hDlg, IDC_WITHDRAWAL_RATE, "4");
      Type(hDlg, IDC_ANNUAL_EXPENSES, "70");
      std::string all;
      for (int id : kInputIds) all += Text(hDlg, id) + "|";
      for (const std::string& cell : ShownGrid(hDlg)) all += cell + "|";
      outcomes.push_back(all);
    });
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

struct BlankCase {
  const char* year;
  int blankColumns;  // counted from the 50-year column
};

TEST_F(CalculatorDialogTest, ColumnsGoBlankWhenNoStartYearIsLeft) {
  const BlankCase cases[] = {{"1947", 0}, {"1948", 1}, {"1958", 2}, {"1968", 3},
                             {"1978", 4}, {"1988", 5}, {"2000", 5}};
  WhileOpen([&](wnd::HWND hDlg) {
    for (const BlankCase& c : cases) {
      SCOPED_TRACE(c.year);
      Type(hDlg, IDC_EARLIEST_YEAR, c.year);
      const Grid grid = ShownGrid(hDlg);
      for (int k = 0; k < kHorizonCount; ++k) {
        const bool blank = k >= kHorizonCount - c.blankColumns;
        for (int row = 0; row < kResultRowCount; ++row) {
          EXPECT_EQ(grid[k * kResultRowCount + row].empty(), blank) << "column " << k;
        }
      }
    }
    // From 1947 the 50-year column holds one start year, which ends with
    // $140,180: its figure in all nine value cells, and all survive.
    Type(hDlg, IDC_EARLIEST_YEAR, "1947");
    const Grid grid = ShownGrid(hDlg);
    const int first = 4 * kResultRowCount;
    EXPECT_EQ(grid[first], "100%");
    for (int row = 1; row < kResultRowCount; ++row) EXPECT_EQ(grid[first + row], "$140,180") << row;
  });
}

// Tab follows the screen: the plan's fields and their Lock boxes top to
// bottom, the options column with the sell signal's group as one stop (at
// its checked choice), the button of other income and spending under
// them, then the pane's: each radio group once, at its
// checked button, the box, the chart and the path list. The arrows move
// within a group, checking as they go, and the group's stop moves with its
// check.
TEST_F(CalculatorDialogTest, TabFollowsTheScreenThenThePanes) {
  WhileOpen([&](wnd::HWND hDlg) {
    const auto tabs = [&](int count, bool back = false) {
      std::vector<int> visited;
      for (int i = 0; i < count; ++i) {
        wnd::user::PressKey(hDlg, wnd::VK_TAB, back);
        visited.push_back(wnd::GetDlgCtrlID(wnd::GetFocus()));
      }
      return visited;
    };
    // One round from the funds, and back to them.
    const std::vector<int> stops = fixtures::CalculatorTabStops(hDlg);
    ASSERT_EQ(stops.front(), IDC_INITIAL_FUNDS);
    std::vector<int> expected = stops;
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    EXPECT_EQ(tabs(static_cast<int>(expected.size())), expected);
    // Shift+Tab goes back the same way, round to the funds again.
    EXPECT_EQ(tabs(static_cast<int>(stops.size()), true),
              std::vector<int>(stops.rbegin(), stops.rend()));
    // The sell signal's group: Up checks the other choice, which then
    // holds the group's stop.
    for (int i = 0; i < 12; ++i) wnd::user::PressKey(hDlg, wnd::VK_TAB);
    ASSERT_EQ(wnd::GetDlgCtrlID(wnd::GetFocus()), IDC_KEEP_PACE);
    wnd::user::PressKey(hDlg, wnd::VK_UP);
    EXPECT_EQ(wnd::GetDlgCtrlID(wnd::GetFocus()), IDC_PRICE_HIGH);
    EXPECT_EQ(Check(hDlg, IDC_PRICE_HIGH), wnd::BST_CHECKED);
    EXPECT_TRUE(dlg.GetSettings().m_sellAtHigh);
    // Into the horizons, then Right: the 40-year one, checked and charted.
    for (int i = 0; i < 4; ++i) wnd::user::PressKey(hDlg, wnd::VK_TAB);
    ASSERT_EQ(wnd::GetDlgCtrlID(wnd::GetFocus()), IDC_CHART_HORIZON_10 + 2);
    wnd::user::PressKey(hDlg, wnd::VK_RIGHT);
    EXPECT_EQ(wnd::GetDlgCtrlID(wnd::GetFocus()), IDC_CHART_HORIZON_10 + 3);
    EXPECT_EQ(Check(hDlg, IDC_CHART_HORIZON_10 + 3), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_CHART_HORIZON_10 + 2), wnd::BST_UNCHECKED);
    EXPECT_EQ(static_cast<CChartPane*>(wnd::GetDlgItem(hDlg, IDC_CHART)->attached)->GetHorizon(),
              40);
    // Round again: the groups' stops are now the 40-year button and the
    // price-high choice.
    const std::vector<int> round = tabs(static_cast<int>(expected.size()));
    EXPECT_EQ(std::count(round.begin(), round.end(), IDC_CHART_HORIZON_10 + 3), 1);
    EXPECT_EQ(std::count(round.begin(), round.end(), IDC_CHART_HORIZON_10 + 2), 0);
    EXPECT_EQ(std::count(round.begin(), round.end(), IDC_PRICE_HIGH), 1);
    EXPECT_EQ(std::count(round.begin(), round.end(), IDC_KEEP_PACE), 0);
  });
}

// The chart from the keyboard: Left and Right move the bold line from one
// start year to the next, Up and Down to the line that ends next above or
// below, each with the text the pointer there shows; Enter selects that
// line for the path list and Esc clears it, the program running on.
TEST_F(CalculatorDialogTest, TheChartsArrowsMoveFromLineToLineEnterSelectsAndEscClears) {
  WhileOpen([&](wnd::HWND hDlg) {
    const wnd::HWND chart = wnd::GetDlgItem(hDlg, IDC_CHART);
    const auto& pane = *static_cast<const CChartPane*>(chart->attached);
    const chart::ChartPaths& paths = pane.GetPaths();
    ASSERT_GT(paths.PathCount(), 2);
    wnd::user::Focus(wnd::GetDlgItem(hDlg, IDC_REAL_DOLLARS));
    wnd::user::PressKey(hDlg, wnd::VK_TAB);
    ASSERT_EQ(wnd::GetFocus(), chart);
    const auto shows = [&](int path) { return chart::PointText(paths, path, paths.horizon); };
    const auto press = [&](wnd::UINT vk) {
      EXPECT_TRUE(wnd::user::PressKey(hDlg, vk));
      return pane.GetHoverText();
    };
    EXPECT_EQ(press(wnd::VK_RIGHT), shows(0));
    EXPECT_EQ(press(wnd::VK_RIGHT), shows(1));
    EXPECT_EQ(press(wnd::VK_LEFT), shows(0));
    EXPECT_EQ(press(wnd::VK_LEFT), shows(0)) << "the first start year stays";
    // Up: the line whose end is the nearest above the first one's.
    const auto end = [&](int path) { return paths.Shown(path, paths.horizon); };
    int above = -1;
    for (int path = 1; path < paths.PathCount(); ++path) {
      if (end(path) > end(0) && (above < 0 || end(path) < end(above))) above = path;
    }
    ASSERT_GE(above, 0);
    EXPECT_EQ(press(wnd::VK_UP), shows(above));
    EXPECT_EQ(press(wnd::VK_DOWN), shows(0));
    EXPECT_EQ(press(wnd::VK_UP), shows(above));

    EXPECT_TRUE(wnd::user::PressKey(hDlg, wnd::VK_RETURN));
    EXPECT_EQ(pane.GetSelectedStartYear(), paths.StartYear(above));
    const wnd::HWND list = wnd::GetDlgItem(hDlg, IDC_PATH_LIST);
    EXPECT_EQ(list->list->rows.size(), static_cast<std::size_t>(paths.horizon));

    EXPECT_TRUE(wnd::user::PressKey(hDlg, wnd::VK_ESCAPE));
    EXPECT_FALSE(pane.GetSelectedStartYear());
    EXPECT_EQ(pane.GetHoverText(), "");
    EXPECT_TRUE(list->list->rows.empty());
    EXPECT_EQ(wnd::GetFocus(), chart) << "the dialog runs on";
  });
}

// The window opens at a size that fits a 1024x768 screen with its frame
// and can be made larger: the chart and the path list take the extra room,
// the controls at the pane's right edge move with it, the plan and the
// grid keep their places.
TEST_F(CalculatorDialogTest, AResizeGrowsTheChartAndThePathListAlone) {
  WhileOpen([&](wnd::HWND hDlg) {
    const auto rect = [&](int id) { return wnd::GetDlgItem(hDlg, id)->rect; };
    const wnd::RECT client = hDlg->rect;
    const int ids[] = {IDC_INITIAL_FUNDS, IDC_RESULT_50_MIN, IDC_CHART,    IDC_PATH_LIST,
                       IDC_OPEN_HISTORY,  IDC_REAL_DOLLARS,  wnd::ID_HELP, IDC_HISTORY_2026};
    std::vector<wnd::RECT> before;
    for (const int id : ids) before.push_back(rect(id));
    int openingColumns = 0;
    for (const auto& column : wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->list->columns) {
      openingColumns += column.width;
    }
    wnd::user::Resize(hDlg, client.Width() + 300, client.Height() + 200);
    const auto moved = [&](std::size_t i, int dx, int dy, int dw, int dh) {
      const wnd::RECT& b = before[i];
      const wnd::RECT a = rect(ids[i]);
      EXPECT_EQ(a, (wnd::RECT{b.left + dx, b.top + dy, b.right + dx + dw, b.bottom + dy + dh}))
          << ids[i];
    };
    moved(0, 0, 0, 0, 0);      // the plan
    moved(1, 0, 0, 0, 0);      // the grid
    moved(2, 0, 0, 300, 100);  // the chart: wider, half the height
    moved(3, 0, 100, 300, 100);
    moved(4, 300, 0, 0, 0);  // at the right edge
    moved(5, 300, 0, 0, 0);
    moved(6, 300, 100, 0, 0);
    moved(7, 0, 0, 0, 0);
    // The path list's columns take its extra width between them.
    int columns = 0;
    for (const auto& column : wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->list->columns) {
      columns += column.width;
    }
    EXPECT_EQ(columns, openingColumns + 300);
  });
}

// No two of the visible controls (and the file's choice, hidden until a
// file is open) cover each other, and each lies inside the client area of
// width by height (the dialog's own unless given).
void ExpectEveryControlInItsOwnPlace(wnd::HWND hDlg, int width, int height) {
  std::vector<wnd::HWND> shown;
  for (const auto& control : hDlg->children) {
    if (control->IsVisible() || control->id == IDC_HISTORY_FILE) shown.push_back(control.get());
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const wnd::RECT& a = shown[i]->rect;
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= width && a.bottom <= height)
        << shown[i]->id << " \"" << shown[i]->text << "\" leaves the window";
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const wnd::RECT& b = shown[j]->rect;
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << "\"" << shown[i]->text << "\" (" << shown[i]->id << ") covers \"" << shown[j]->text
          << "\" (" << shown[j]->id << ")";
    }
  }
}
void ExpectEveryControlInItsOwnPlace(wnd::HWND hDlg) {
  ExpectEveryControlInItsOwnPlace(hDlg, hDlg->rect.Width(), hDlg->rect.Height());
}

// Where a screen holds less, down to its smallest size: the chart is
// narrower, with "Open history…" and "In start-year dollars" on a row of
// their own above it, and the path list shows fewer rows; the plan and the
// grid keep their places, and no control covers another or leaves the
// window (the file's choice, hidden until a file is open, included).
TEST_F(CalculatorDialogTest, BelowItsOpeningSizeEveryControlKeepsItsOwnPlace) {
  WhileOpen([&](wnd::HWND hDlg) {
    const wnd::SIZE opening{hDlg->rect.Width(), hDlg->rect.Height()};
    const wnd::SIZE smallest = hDlg->minimumSize;
    ASSERT_LT(smallest.cx, opening.cx);
    ASSERT_LT(smallest.cy, opening.cy);
    // The template's controls come first.
    const std::size_t planAndGrid = hDlg->dialogTemplate->items.size();
    std::vector<wnd::RECT> template_;
    for (std::size_t i = 0; i < planAndGrid; ++i) template_.push_back(hDlg->children[i]->rect);
    std::vector<int> openingColumns;
    for (const auto& column : wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->list->columns) {
      openingColumns.push_back(column.width);
    }
    const wnd::RECT chart = wnd::GetDlgItem(hDlg, IDC_CHART)->rect;
    const wnd::RECT list = wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->rect;
    const wnd::SIZE sizes[] = {{opening.cx - 1, opening.cy},
                               {smallest.cx, opening.cy},
                               {opening.cx, smallest.cy},
                               smallest,
                               {smallest.cx - 50, smallest.cy - 50},  // a host that gave less
                               {smallest.cx, opening.cy + 100}};
    for (const wnd::SIZE size : sizes) {
      SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
      wnd::user::Resize(hDlg, size.cx, size.cy);
      const int width = std::max(size.cx, smallest.cx);
      const int height = std::max(size.cy, smallest.cy);
      ExpectEveryControlInItsOwnPlace(hDlg, width, height);
      for (std::size_t i = 0; i < planAndGrid; ++i) {
        EXPECT_EQ(hDlg->children[i]->rect, template_[i]) << hDlg->children[i]->id;
      }
      const wnd::RECT c = wnd::GetDlgItem(hDlg, IDC_CHART)->rect;
      const wnd::RECT l = wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->rect;
      EXPECT_EQ(c.Width(), chart.Width() + width - opening.cx);
      EXPECT_EQ(l.Width(), list.Width() + width - opening.cx);
      EXPECT_EQ(l.bottom, height - (opening.cy - list.bottom)) << "the list ends at the bottom";
      int columns = 0;
      for (const auto& column : wnd::GetDlgItem(hDlg, IDC_PATH_LIST)->list->columns) {
        columns += column.width;
      }
      EXPECT_EQ(columns - l.Width(), [&] {
        int opened = 0;
        for (const int w : openingColumns) opened += w;
        return opened - list.Width();
      }()) << "the columns fill the list";
    }
  });
}

// Moved to a monitor of another scale: the template's controls stand where
// their dialog units put them at the new font's base units, the pane's
// own are as much larger, and so are the sizes it opens at and may be made
// down to; laid out for the new size nothing covers anything, and back at
// the first scale every control is where it was, to the pixel.
TEST_F(CalculatorDialogTest, AtAnotherScaleEveryControlIsLaidOutAgain) {
  WhileOpen([&](wnd::HWND hDlg) {
    std::vector<wnd::RECT> before;
    for (const auto& control : hDlg->children) before.push_back(control->rect);
    const wnd::SIZE opening{hDlg->rect.Width(), hDlg->rect.Height()};
    const wnd::SIZE smallest = hDlg->minimumSize;
    const std::size_t made = hDlg->dialogTemplate->items.size();
    for (const int dpi : {144, 192, 120}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi");
      wnd::user::ChangeDpi(hDlg, dpi);
      const wnd::SIZE base = wnd::GetDialogBaseUnits(hDlg);
      ASSERT_EQ(base.cx, wnd::MulDiv(wnd::CHeadlessHost::kBaseUnits.cx, dpi, 96));
      // As much larger as the font, which rounds: within two of its base
      // units over the window's whole width.
      const wnd::SIZE first = wnd::CHeadlessHost::kBaseUnits;
      const auto across = [&](int n) { return wnd::MulDiv(n, base.cx, first.cx); };
      const auto down = [&](int n) { return wnd::MulDiv(n, base.cy, first.cy); };
      EXPECT_NEAR(hDlg->minimumSize.cx, across(smallest.cx), 2 * base.cx);
      EXPECT_NEAR(hDlg->minimumSize.cy, down(smallest.cy), 2 * base.cy);
      wnd::user::Resize(hDlg, across(opening.cx), down(opening.cy));
      for (std::size_t i = 0; i < hDlg->children.size(); ++i) {
        const wnd::Window& control = *hDlg->children[i];
        if (i < made) {
          wnd::RECT expected = control.dialogUnits;
          wnd::MapDialogRect(base, &expected);
          EXPECT_EQ(control.rect, expected) << control.id;
        } else {
          EXPECT_NEAR(control.rect.left, across(before[i].left), 2 * base.cx) << control.id;
          EXPECT_NEAR(control.rect.top, down(before[i].top), 2 * base.cy) << control.id;
        }
      }
      ExpectEveryControlInItsOwnPlace(hDlg);
      wnd::user::Resize(hDlg, hDlg->minimumSize.cx, hDlg->minimumSize.cy);
      ExpectEveryControlInItsOwnPlace(hDlg);
    }
    wnd::user::ChangeDpi(hDlg, 96);
    wnd::user::Resize(hDlg, opening.cx, opening.cy);
    for (std::size_t i = 0; i < hDlg->children.size(); ++i) {
      EXPECT_EQ(hDlg->children[i]->rect, before[i]) << hDlg->children[i]->id;
    }
    EXPECT_EQ(hDlg->minimumSize.cx, smallest.cx);
    EXPECT_EQ(hDlg->minimumSize.cy, smallest.cy);
  });
}

struct EndCase {
  const char* name;
  void (*press)(wnd::HWND hDlg);
  bool ends;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Enter and Esc never end the calculator: a person presses Enter after
// typing a number, Esc to close a menu that did not open. Enter presses the
// push button with the focus. The close box and the quit key end it.
const EndCase kEnds[] = {
    {"EnterInTheFundsEdit", [](wnd::HWND h) { wnd::user::PressKey(h, wnd::VK_RETURN); }, false},
    {"EnterInALockBox",
     [](wnd::HWND h) {
       wnd::user::Click(wnd::GetDlgItem(h, IDC_LOCK_RATE));
       wnd::user::PressKey(h, wnd::VK_RETURN);
     },
     false},
    {"EnterOnOpenHistory",
     [](wnd::HWND h) {
       wnd::user::Focus(wnd::GetDlgItem(h, IDC_OPEN_HISTORY));
       wnd::user::PressKey(h, wnd::VK_RETURN);
     },
     false},
    {"EscapeInTheFundsEdit", [](wnd::HWND h) { wnd::user::PressKey(h, wnd::VK_ESCAPE); }, false},
    {"EscapeOnOpenHistory",
     [](wnd::HWND h) {
       wnd::user::Focus(wnd::GetDlgItem(h, IDC_OPEN_HISTORY));
       wnd::user::PressKey(h, wnd::VK_ESCAPE);
     },
     false},
    {"CloseBox", [](wnd::HWND h) { wnd::user::Close(h); }, true},
    {"QuitKey", [](wnd::HWND) { EXPECT_TRUE(wnd::user::Quit()); }, true},
};

class EndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTest, OnlyTheCloseBoxAndTheQuitKeyEndTheProgram) {
  CRecordingHost host;
  CCalculatorApp app;
  wnd::CWnd* mainWhileOpen = nullptr;
  bool ended = false;
  host.SetModalScript([&](wnd::HWND hDlg) {
    mainWhileOpen = app.m_pMainWnd;
    GetParam().press(hDlg);
    ended = host.ModalLoopEnded();
    if (!ended) wnd::user::Close(hDlg);
  });
  // The application shows the dialog and ends once it is closed.
  EXPECT_EQ(app.InitInstance(), wnd::FALSE);
  EXPECT_NE(mainWhileOpen, nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(host.ModalLoopsRun(), 1);
  EXPECT_EQ(ended, GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndTest, ::testing::ValuesIn(kEnds),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Enter on the focused "Open history..." presses it: the file dialog opens.
TEST_F(CalculatorDialogTest, EnterOnAFocusedPushButtonPressesIt) {
  app.m_pMainWnd = &dlg;
  // The file dialog answers with a file that is not there: its message box
  // shows that the button was pressed.
  host.SetOpenFileAnswer("/nonexistent/history.csv");
  WhileOpen([&](wnd::HWND hDlg) {
    wnd::user::Focus(wnd::GetDlgItem(hDlg, IDC_OPEN_HISTORY));
    wnd::user::PressKey(hDlg, wnd::VK_RETURN);
    EXPECT_EQ(host.MessageBoxTexts().size(), 1u);
    EXPECT_FALSE(host.ModalLoopEnded());
  });
}

struct IconCase {
  int width, height;
  int x, y;
};

TEST_F(CalculatorDialogTest, TheMinimizedWindowCentresItsIcon) {
  // (client - 32 + 1) / 2, truncating toward zero.
  const IconCase cases[] = {{36, 36, 2, 2}, {30, 36, 0, 2}, {32, 32, 0, 0}, {100, 20, 34, -5}};
  WhileOpen([&](wnd::HWND hDlg) {
    wnd::SendMessage(hDlg, wnd::WM_PAINT);
    EXPECT_TRUE(host.DrawnIcons().empty());  // not minimized: default painting
    wnd::ShowWindow(hDlg, wnd::SW_MINIMIZE);
    for (const IconCase& c : cases) {
      wnd::MoveWindow(hDlg, 0, 0, c.width, c.height);
      wnd::SendMessage(hDlg, wnd::WM_PAINT);
    }
  });
  ASSERT_EQ(host.DrawnIcons().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].width) + " x " + std::to_string(cases[i].height));
    EXPECT_EQ(host.DrawnIcons()[i].x, cases[i].x);
    EXPECT_EQ(host.DrawnIcons()[i].y, cases[i].y);
    EXPECT_EQ(host.DrawnIcons()[i].hIcon, wnd::LoadIcon(IDR_MAINFRAME));
  }
  EXPECT_EQ(host.IconBackgroundErasures(), static_cast<int>(std::size(cases)));
}

// A page's address loads a plan as kestrum-cli reads it: the fields show
// the calculator's own texts for it, the boxes its options, the grid its
// figures, with one recalculation; the next edit starts from it.
TEST_F(CalculatorDialogTest, ALoadedPlanIsShownWholeAndEditedFromThere) {
  const AddressPlan address = PlanFromQuery(
      "funds=1500000&expenses=61234.5&bond-years=3&margin-premium=0.5&trigger=high&"
      "earliest=1900&no-margin&no-repay");
  ASSERT_TRUE(address.ignored.empty());
  const Plan& plan = address.plan;
  WhileOpen([&](wnd::HWND hDlg) {
    dlg.LoadPlan(plan);
    EXPECT_EQ(Text(hDlg, IDC_INITIAL_FUNDS), "$1,500,000");
    EXPECT_EQ(Text(hDlg, IDC_WITHDRAWAL_RATE), "4.08%");
    EXPECT_EQ(Text(hDlg, IDC_ANNUAL_EXPENSES), "$61,235");
    EXPECT_EQ(Text(hDlg, IDC_BOND_YEARS), "3");
    EXPECT_EQ(Text(hDlg, IDC_MARGIN_PREMIUM), "0.5%");
    EXPECT_EQ(Text(hDlg, IDC_EARLIEST_YEAR), "1900");
    EXPECT_EQ(Check(hDlg, IDC_USE_MARGIN), wnd::BST_UNCHECKED);
    EXPECT_EQ(Check(hDlg, IDC_REPLENISH_BONDS), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_REPAY_MARGIN), wnd::BST_UNCHECKED);
    EXPECT_EQ(Check(hDlg, IDC_PRICE_HIGH), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_KEEP_PACE), wnd::BST_UNCHECKED);
    EXPECT_EQ(dlg.GetSettings().m_annualExpenses, 61234.5);
    ASSERT_EQ(host.recalculations.size(), 1u);
    const Grid grid = ShownGrid(hDlg);
    for (int k = 0; k < kHorizonCount; ++k) {
      const ResultColumn column =
          FormatResultColumn(*plan.history, plan.settings, kFirstHorizon + kHorizonStep * k, true,
                             false, MoneyStyle::Grouped);
      for (int row = 0; row < kResultRowCount; ++row) {
        EXPECT_EQ(grid[k * kResultRowCount + row], column[row]) << k << " " << row;
      }
    }
    const Plan shown = dlg.GetPlan();
    EXPECT_EQ(shown.settings.m_initialFunds, 1500000);
    EXPECT_FALSE(shown.repayMargin);
    // The rate the expenses gave, not the 4.08 its text shows, ties them.
    Type(hDlg, IDC_INITIAL_FUNDS, "1000000");
    EXPECT_EQ(dlg.GetSettings().m_annualExpenses,
              ExpensesFromRate(1000000, plan.settings.m_withdrawalRate));
  });
}

}  // namespace
}  // namespace kestrum::testing
