// The window of other income and spending without a display, over
// 1871-1998: opened by its button, each Add, Change, Remove and fee
// changing the calculator's plan and grid at once, a refused text changing
// nothing and marked with why and what is in use, and the list the same
// when the window opens again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog/flows_dlg.h"
#include "tests/dialog/dialog_fixture.h"

namespace kestrum::testing {
namespace {

class FlowsDialogTest : public CalculatorDialogTest {
 protected:
  // Opens the window by its button, runs the body in it (the calculator
  // beside it) and closes it; then, when given, opens it again for the
  // second body.
  void WhileFlowsOpen(const std::function<void(wnd::HWND calc, wnd::HWND flows)>& body,
                      const std::function<void(wnd::HWND calc, wnd::HWND flows)>& again = {}) {
    wnd::HWND calc = nullptr;
    int opened = 0;
    host.SetModalScript([&](wnd::HWND hDlg) {
      if (hDlg->dialogTemplate->id == IDD_FLOWS) {
        (++opened == 1 ? body : again)(calc, hDlg);
        wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_FLOWS_CLOSE));
        return;
      }
      calc = hDlg;
      wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_FLOWS));
      if (again) wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_FLOWS));
      wnd::user::Close(hDlg);
    });
    ASSERT_EQ(dlg.DoModal(), wnd::IDCANCEL);
    EXPECT_EQ(opened, again ? 2 : 1);
  }
  static void Edit(wnd::HWND flows, int id, const std::string& text) {
    wnd::user::EditText(wnd::GetDlgItem(flows, id), text);
  }
  static void Press(wnd::HWND flows, int id) { wnd::user::Click(wnd::GetDlgItem(flows, id)); }
  static wnd::CListCtrl& List(wnd::HWND flows) {
    return *static_cast<wnd::CListCtrl*>(wnd::GetDlgItem(flows, IDC_FLOW_LIST)->attached);
  }
  static std::string Note(wnd::HWND flows, int id) {
    return wnd::GetDlgItem(flows, id)->refusalNote;
  }
};

TEST_F(FlowsDialogTest, AddChangeAndRemoveChangeThePlanAndTheGridAtOnce) {
  WhileFlowsOpen([&](wnd::HWND calc, wnd::HWND flows) {
    const auto plain = ShownGrid(calc);
    EXPECT_EQ(Text(calc, IDC_FLOWS_SUMMARY), "Other income and spending: none");
    Edit(flows, IDC_FLOW_NAME, "Social Security");
    Edit(flows, IDC_FLOW_AMOUNT, "$20,000");
    Edit(flows, IDC_FLOW_FIRST_YEAR, "8");
    EXPECT_TRUE(dlg.GetSettings().m_flows.empty());  // nothing until Add
    Press(flows, IDC_FLOW_ADD);
    ASSERT_EQ(dlg.GetSettings().m_flows.size(), 1u);
    const Flow& added = dlg.GetSettings().m_flows[0];
    EXPECT_EQ(added.amount, 20000);
    EXPECT_EQ(added.firstYear, 8);
    EXPECT_FALSE(added.lastYear);
    EXPECT_EQ(added.growth, FlowGrowth::Prices);
    EXPECT_EQ(added.name, "Social Security");
    const auto withIncome = ShownGrid(calc);
    EXPECT_NE(withIncome, plain);
    EXPECT_EQ(Text(calc, IDC_FLOWS_SUMMARY), "Other income and spending: 1 item");
    wnd::CListCtrl& list = List(flows);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "Social Security");
    EXPECT_EQ(list.GetItemText(0, 1), "income $20,000");
    EXPECT_EQ(list.GetItemText(0, 2), "from year 8");
    EXPECT_EQ(list.GetItemText(0, 3), "prices");

    // A second item, spending in years 1-12 without increases, chosen
    // from the list afterwards: its fields show it, and Change makes it
    // the fields'.
    Press(flows, IDC_FLOW_SPENDING);
    Edit(flows, IDC_FLOW_NAME, "Mortgage");
    Edit(flows, IDC_FLOW_AMOUNT, "15000");
    Edit(flows, IDC_FLOW_FIRST_YEAR, "1");
    Edit(flows, IDC_FLOW_LAST_YEAR, "12");
    Press(flows, IDC_FLOW_FIXED);
    Press(flows, IDC_FLOW_ADD);
    ASSERT_EQ(dlg.GetSettings().m_flows.size(), 2u);
    EXPECT_EQ(dlg.GetSettings().m_flows[1].amount, -15000);
    EXPECT_EQ(dlg.GetSettings().m_flows[1].lastYear, 12);
    EXPECT_EQ(dlg.GetSettings().m_flows[1].growth, FlowGrowth::Fixed);
    EXPECT_EQ(list.GetItemText(1, 1), "spending $15,000");
    EXPECT_EQ(list.GetItemText(1, 2), "years 1\u201312");
    wnd::user::SelectRow(list.m_hWnd, 0);
    EXPECT_EQ(Text(flows, IDC_FLOW_NAME), "Social Security");
    EXPECT_EQ(Text(flows, IDC_FLOW_AMOUNT), "20000");
    EXPECT_EQ(Text(flows, IDC_FLOW_FIRST_YEAR), "8");
    EXPECT_EQ(Text(flows, IDC_FLOW_LAST_YEAR), "");
    EXPECT_EQ(Check(flows, IDC_FLOW_INCOME), wnd::BST_CHECKED);
    EXPECT_EQ(Check(flows, IDC_FLOW_PRICES), wnd::BST_CHECKED);
    Press(flows, IDC_FLOW_FIXED_THEN_PRICES);
    Press(flows, IDC_FLOW_CHANGE);
    EXPECT_EQ(dlg.GetSettings().m_flows[0].growth, FlowGrowth::FixedThenPrices);
    EXPECT_EQ(dlg.GetSettings().m_flows[1].name, "Mortgage");
    EXPECT_EQ(list.GetNextItem(-1, wnd::LVNI_SELECTED), 0);  // still the one chosen

    // Remove takes the chosen one out; removing both gives the plain grid
    // back exactly.
    Press(flows, IDC_FLOW_REMOVE);
    ASSERT_EQ(dlg.GetSettings().m_flows.size(), 1u);
    EXPECT_EQ(dlg.GetSettings().m_flows[0].name, "Mortgage");
    EXPECT_FALSE(wnd::IsWindowEnabled(wnd::GetDlgItem(flows, IDC_FLOW_REMOVE)));
    wnd::user::SelectRow(list.m_hWnd, 0);
    Press(flows, IDC_FLOW_REMOVE);
    EXPECT_TRUE(dlg.GetSettings().m_flows.empty());
    EXPECT_EQ(ShownGrid(calc), plain);
    EXPECT_EQ(Text(calc, IDC_FLOWS_SUMMARY), "Other income and spending: none");
  });
}

TEST_F(FlowsDialogTest, TheFeeChangesThePlanAsItIsTypedAndTheWindowOpensAgainAsLeft) {
  WhileFlowsOpen(
      [&](wnd::HWND calc, wnd::HWND flows) {
        const auto plain = ShownGrid(calc);
        EXPECT_EQ(Text(flows, IDC_FLOW_FEE), "0");
        Edit(flows, IDC_FLOW_FEE, "0.5%");
        EXPECT_EQ(dlg.GetSettings().m_feePercent, 0.5);
        EXPECT_NE(ShownGrid(calc), plain);
        Edit(flows, IDC_FLOW_AMOUNT, "12000");
        Press(flows, IDC_FLOW_FIXED);
        Press(flows, IDC_FLOW_ADD);
        EXPECT_EQ(Text(calc, IDC_FLOWS_SUMMARY), "Other income and spending: 1 item, fee 0.50%");
      },
      [&](wnd::HWND, wnd::HWND flows) {
        EXPECT_EQ(Text(flows, IDC_FLOW_FEE), "0.5");
        wnd::CListCtrl& list = List(flows);
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetItemText(0, 1), "income $12,000");
        EXPECT_EQ(list.GetItemText(0, 2), "from year 1");
        EXPECT_EQ(list.GetItemText(0, 3), "fixed");
        EXPECT_EQ(list.GetNextItem(-1, wnd::LVNI_SELECTED), -1);
      });
}

// Each refused text leaves the plan and the grid as they were and says why
// and what is in use; a good text after it clears the mark.
TEST_F(FlowsDialogTest, RefusedTextsChangeNothingAndSayWhyAndWhatIsInUse) {
  struct Case {
    const char* name;
    int id;
    const char* text;
    const char* note;
  };
  const Case cases[] = {
      {"no amount", IDC_FLOW_AMOUNT, "", "Empty: Add and Change use $20,000"},
      {"letters", IDC_FLOW_AMOUNT, "much", "Not a number: Add and Change use $20,000"},
      {"two numbers", IDC_FLOW_AMOUNT, "20000 30000",
       "Not a number as a whole: Add and Change use $20,000"},
      {"a zero amount", IDC_FLOW_AMOUNT, "0", "Not above zero: Add and Change use $20,000"},
      {"a negative amount", IDC_FLOW_AMOUNT, "-20000",
       "Not above zero: Add and Change use $20,000"},
      {"an amount beyond a double", IDC_FLOW_AMOUNT, "1e999",
       "Too large: Add and Change use $20,000"},
      {"year 0", IDC_FLOW_FIRST_YEAR, "0",
       "Below 1, the first year of every path: Add and Change use year 8"},
      {"a fraction of a year", IDC_FLOW_FIRST_YEAR, "8.5",
       "Not a number as a whole: Add and Change use year 8"},
      {"an end before the start", IDC_FLOW_LAST_YEAR, "5",
       "Before the first year, 8: Add and Change use to the end"},
      {"a fee of 100", IDC_FLOW_FEE, "100", "Not below 100: the results are for a fee of 0%"},
      {"a negative fee", IDC_FLOW_FEE, "-0.5", "Below zero: the results are for a fee of 0%"},
      {"a fee in words", IDC_FLOW_FEE, "half", "Not a number: the results are for a fee of 0%"},
  };
  WhileFlowsOpen([&](wnd::HWND calc, wnd::HWND flows) {
    Edit(flows, IDC_FLOW_AMOUNT, "20000");
    Edit(flows, IDC_FLOW_FIRST_YEAR, "8");
    const auto grid = ShownGrid(calc);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string before = Text(flows, c.id);
      Edit(flows, c.id, c.text);
      EXPECT_EQ(Note(flows, c.id), c.note);
      // A refused field of the item adds nothing; a refused fee is not used.
      if (c.id != IDC_FLOW_FEE) Press(flows, IDC_FLOW_ADD);
      EXPECT_TRUE(dlg.GetSettings().m_flows.empty());
      EXPECT_EQ(dlg.GetSettings().m_feePercent, 0);
      EXPECT_EQ(ShownGrid(calc), grid);
      Edit(flows, c.id, before);
      EXPECT_EQ(Note(flows, c.id), "");
    }
    // An end refused before its start is taken once the start moves.
    Edit(flows, IDC_FLOW_LAST_YEAR, "5");
    Edit(flows, IDC_FLOW_FIRST_YEAR, "3");
    EXPECT_EQ(Note(flows, IDC_FLOW_LAST_YEAR), "");
    Press(flows, IDC_FLOW_ADD);
    ASSERT_EQ(dlg.GetSettings().m_flows.size(), 1u);
    EXPECT_EQ(dlg.GetSettings().m_flows[0].firstYear, 3);
    EXPECT_EQ(dlg.GetSettings().m_flows[0].lastYear, 5);
  });
}

TEST_F(FlowsDialogTest, AWindowJustOpenedAddsNothingWithoutAnAmount) {
  WhileFlowsOpen([&](wnd::HWND, wnd::HWND flows) {
    EXPECT_EQ(Note(flows, IDC_FLOW_AMOUNT), "");
    EXPECT_FALSE(wnd::IsWindowEnabled(wnd::GetDlgItem(flows, IDC_FLOW_CHANGE)));
    Press(flows, IDC_FLOW_ADD);
    EXPECT_TRUE(dlg.GetSettings().m_flows.empty());
    EXPECT_EQ(Note(flows, IDC_FLOW_AMOUNT), "Empty: Add and Change need an amount above 0");
  });
}

TEST_F(FlowsDialogTest, AddStopsAtSixteenItems) {
  WhileFlowsOpen([&](wnd::HWND, wnd::HWND flows) {
    for (int i = 1; i <= kMaxFlows + 1; ++i) {
      Edit(flows, IDC_FLOW_AMOUNT, std::to_string(100 * i));
      Press(flows, IDC_FLOW_ADD);
    }
    EXPECT_EQ(dlg.GetSettings().m_flows.size(), static_cast<std::size_t>(kMaxFlows));
    EXPECT_EQ(dlg.GetSettings().m_flows.back().amount, 100 * kMaxFlows);
    EXPECT_FALSE(wnd::IsWindowEnabled(wnd::GetDlgItem(flows, IDC_FLOW_ADD)));
    wnd::user::SelectRow(List(flows).m_hWnd, 0);
    Press(flows, IDC_FLOW_REMOVE);
    EXPECT_TRUE(wnd::IsWindowEnabled(wnd::GetDlgItem(flows, IDC_FLOW_ADD)));
  });
}

// At another scale the list keeps to its label's edges and its columns
// to their share of it, as the template's controls are laid out again.
TEST_F(FlowsDialogTest, AtAnotherScaleTheListIsLaidOutAgain) {
  WhileFlowsOpen([&](wnd::HWND, wnd::HWND flows) {
    const wnd::HWND list = wnd::GetDlgItem(flows, IDC_FLOW_LIST);
    const wnd::HWND label = flows->children.front().get();  // the list's label, above it
    for (const int dpi : {192, 96}) {
      SCOPED_TRACE(dpi);
      const int before = list->rect.Width();
      wnd::user::ChangeDpi(flows, dpi);
      EXPECT_EQ(list->rect.left, label->rect.left);
      EXPECT_EQ(list->rect.right, label->rect.right);
      EXPECT_NE(list->rect.Width(), before);
      int columns = 0;
      for (int c = 0; c < List(flows).GetColumnCount(); ++c)
        columns += List(flows).GetColumnWidth(c);
      EXPECT_LT(columns, list->rect.Width());
      EXPECT_GT(columns, list->rect.Width() * 9 / 10);
    }
  });
}

}  // namespace
}  // namespace kestrum::testing
