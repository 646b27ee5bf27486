// What a screen reader hears of the calculator's controls and which ones
// explain themselves with a tooltip, worked out by the window layer from
// the calculator's template.
#include "wnd/accessibility.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/result_column.h"
#include "res/resource.h"
#include "wnd/window.h"

namespace kestrum::testing {
namespace {

using wnd::AccessibleRole;
using wnd::HWND;

class CalculatorAccessibility : public ::testing::Test {
 protected:
  CalculatorAccessibility()
      : m_hDlg(wnd::CreateDialogWindow(*wnd::FindDialogTemplate(IDD_CALCULATOR), nullptr)) {}
  ~CalculatorAccessibility() override { wnd::DestroyDialog(m_hDlg); }

  HWND Control(int id) const { return wnd::GetDlgItem(m_hDlg, id); }
  HWND Label(const std::string& text) const {
    for (const auto& child : m_hDlg->children) {
      if (child->id == wnd::IDC_STATIC && wnd::StripMnemonic(child->text) == text)
        return child.get();
    }
    return nullptr;
  }

  HWND m_hDlg;
};

TEST_F(CalculatorAccessibility, EditsAreNamedAfterTheirLabelsAndButtonsAfterTheirText) {
  const struct {
    int id;
    AccessibleRole role;
    const char* name;
  } cases[] = {
      {IDC_INITIAL_FUNDS, AccessibleRole::Edit, "Initial funds"},
      {IDC_WITHDRAWAL_RATE, AccessibleRole::Edit, "Withdrawal rate"},
      {IDC_ANNUAL_EXPENSES, AccessibleRole::Edit, "Annual Expenses"},
      {IDC_BOND_YEARS, AccessibleRole::Edit, "Number of years of expenses to keep in bonds"},
      {IDC_MARGIN_PREMIUM, AccessibleRole::Edit, "Cost of margin over treasury bonds"},
      {IDC_EARLIEST_YEAR, AccessibleRole::Edit, "Earliest year to use"},
      // Three boxes read "Lock": their names say what each locks.
      {IDC_LOCK_FUNDS, AccessibleRole::CheckBox, "Lock initial funds"},
      {IDC_LOCK_RATE, AccessibleRole::CheckBox, "Lock withdrawal rate"},
      {IDC_LOCK_EXPENSES, AccessibleRole::CheckBox, "Lock annual expenses"},
      // The two buttons without text of their own read the label beside them.
      {IDC_USE_MARGIN, AccessibleRole::CheckBox,
       "Use margin to pay expenses when bonds are exhausted"},
      {IDC_REPLENISH_BONDS, AccessibleRole::CheckBox, "Replenish bonds"},
      {IDC_REPAY_MARGIN, AccessibleRole::CheckBox, "Repay margin"},
      {IDC_PRICE_HIGH, AccessibleRole::RadioButton, "Price is at 5 year high"},
      {IDC_KEEP_PACE, AccessibleRole::RadioButton, "Funds keep pace with spending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const HWND hWnd = Control(c.id);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(wnd::GetAccessibleRole(hWnd), c.role);
    EXPECT_EQ(wnd::GetAccessibleName(hWnd), c.name);
  }
  EXPECT_EQ(wnd::GetAccessibleName(m_hDlg), "kestrum");
}

// The sell signal's two choices are one group, named by the label before
// it without its colon; no other control is in a group a reader names.
TEST_F(CalculatorAccessibility, TheSellSignalsGroupIsNamedByTheLabelBeforeIt) {
  for (const int id : {IDC_PRICE_HIGH, IDC_KEEP_PACE}) {
    EXPECT_EQ(wnd::GetAccessibleGroupName(Control(id)),
              "Sells stocks to buy bonds or reduce margin when")
        << id;
  }
  for (const int id : {IDC_INITIAL_FUNDS, IDC_LOCK_FUNDS, IDC_USE_MARGIN, IDC_SURVIVAL_10}) {
    EXPECT_EQ(wnd::GetAccessibleGroupName(Control(id)), "") << id;
  }
  wnd::SetAccessibleGroupName(Control(IDC_PRICE_HIGH), "Sell signal");
  EXPECT_EQ(wnd::GetAccessibleGroupName(Control(IDC_KEEP_PACE)), "Sell signal");
}

TEST_F(CalculatorAccessibility, EveryCellIsNamedByItsRowAndHorizonUnderItsHeadings) {
  std::set<std::string> names;
  for (int k = 0; k < kHorizonCount; ++k) {
    const std::string horizon = std::to_string(kFirstHorizon + kHorizonStep * k) + " years";
    EXPECT_EQ(wnd::GetAccessibleRole(Label(horizon)), AccessibleRole::ColumnHeader) << horizon;
    for (int row = 0; row < kResultRowCount; ++row) {
      const int id = kResultCellIds[k * kResultRowCount + row];
      SCOPED_TRACE(id);
      const HWND cell = Control(id);
      EXPECT_EQ(wnd::GetAccessibleRole(cell), AccessibleRole::Cell);
      EXPECT_EQ(wnd::GetAccessibleName(cell), std::string(kResultRowLabels[row]) + ", " + horizon);
      // A cell's own tooltip is the drawing's (its full text when drawn
      // smaller), not the template's.
      EXPECT_EQ(wnd::GetToolTipText(cell), "");
      names.insert(wnd::GetAccessibleName(cell));
    }
  }
  EXPECT_EQ(names.size(), 50u);
  EXPECT_EQ(wnd::GetAccessibleName(Control(IDC_RESULT_30_50)), "Median, 30 years");
  for (const char* row : kResultRowLabels) {
    EXPECT_EQ(wnd::GetAccessibleRole(Label(row)), AccessibleRole::RowHeader) << row;
  }
  // The input area's labels head nothing.
  EXPECT_EQ(wnd::GetAccessibleRole(Label("Sells stocks to buy bonds or reduce margin when:")),
            AccessibleRole::Label);
}

TEST_F(CalculatorAccessibility, WhatIsNotObviousExplainsItselfOnTheControlAndItsLabel) {
  // Each control with a tip, and the label that names it showing the same.
  const struct {
    int id;
    const char* label;  // the label that names it, or null
  } explained[] = {
      // Three boxes that read "Lock": each says what it keeps.
      {IDC_LOCK_FUNDS, nullptr},
      {IDC_LOCK_RATE, nullptr},
      {IDC_LOCK_EXPENSES, nullptr},
      {IDC_BOND_YEARS, "Number of years of expenses to keep in bonds"},
      {IDC_USE_MARGIN, "Use margin to pay expenses when bonds are exhausted"},
      {IDC_MARGIN_PREMIUM, "Cost of margin over treasury bonds"},
      {IDC_REPLENISH_BONDS, nullptr},
      {IDC_REPAY_MARGIN, nullptr},
      {IDC_PRICE_HIGH, nullptr},
      {IDC_KEEP_PACE, "Funds keep pace with spending"},
      {IDC_EARLIEST_YEAR, "Earliest year to use"},
  };
  std::set<std::string> tips;
  for (const auto& e : explained) {
    SCOPED_TRACE(e.id);
    const std::string tip = wnd::GetToolTipText(Control(e.id));
    EXPECT_GE(tip.size(), 40u) << tip;
    EXPECT_EQ(tip.back(), '.') << tip;
    if (e.label) {
      EXPECT_EQ(wnd::GetToolTipText(Label(e.label)), tip);
    }
    tips.insert(tip);
  }
  EXPECT_EQ(tips.size(), std::size(explained));
  // The plain fields need none.
  for (int id : {IDC_INITIAL_FUNDS, IDC_WITHDRAWAL_RATE, IDC_ANNUAL_EXPENSES}) {
    EXPECT_EQ(wnd::GetToolTipText(Control(id)), "") << id;
  }
  // Every row heading says what its row counts; the percentile rows say
  // their share and that the dollars are nominal.
  for (const char* row : kResultRowLabels) {
    SCOPED_TRACE(row);
    const std::string tip = wnd::GetToolTipText(Label(row));
    EXPECT_FALSE(tip.empty());
    tips.insert(tip);
  }
  EXPECT_EQ(tips.size(), std::size(explained) + kResultRowCount);
  EXPECT_NE(wnd::GetToolTipText(Label("Survival")).find("zero or more"), std::string::npos);
  for (std::uint32_t p : kResultPercentiles) {
    const std::string row = p == 50 ? "Median" : std::to_string(p) + "%";
    const std::string tip = wnd::GetToolTipText(Label(row));
    SCOPED_TRACE(row);
    EXPECT_NE(tip.find(p == 50 ? "Half" : std::to_string(p) + "%"), std::string::npos) << tip;
    EXPECT_NE(tip.find("not adjusted for inflation"), std::string::npos) << tip;
  }
}

}  // namespace
}  // namespace kestrum::testing
