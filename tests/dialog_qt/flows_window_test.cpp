// "Income and spending…" on real Qt widgets (offscreen), over 1871-2026
// for a person who retires with a million: an item typed and added gives
// the retiree's figures in the grid's cells, a bad amount is red and adds
// nothing, a row is chosen by a click and by the arrows, Remove gives the
// plain grid back exactly, and the fee gives its own figures.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <string>
#include <variant>

#include "dialog/flows_dlg.h"
#include "model/format_text.h"
#include "model/plan_file.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/dialog_qt/calculator_window_fixture.h"
#include "tests/fixtures/retiree_plans.h"

namespace kestrum::testing {
namespace {

using Grid = std::array<std::string, kHorizonCount * kResultRowCount>;

fixtures::RetireePlan Retiree(const std::string& name) {
  for (const fixtures::RetireePlan& plan : fixtures::RetireePlans()) {
    if (plan.name == name) return plan;
  }
  ADD_FAILURE() << "no retiree plan " << name;
  return {};
}

class FlowsWindowTest : public CalculatorWindowFixture {
 protected:
  // The calculator opens on the retiree's plan without flows.
  FlowsWindowTest() {
    PlanRequest request;
    for (const auto& [name, value] : Retiree("NoFlows").options) {
      SetPlanOption(request, name, value);
    }
    m_plan = std::get<Plan>(ResolvePlan(request));
    dlg.SetStartHistory(m_plan.history);
    dlg.SetStartPlan({m_plan, StartingLocks()});
  }

  // A control of the flows window, which is active while it is open.
  template <class W>
  W* Flows(int id) const {
    return qobject_cast<W*>(host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), id)));
  }
  std::string Cell(int index) const {
    const wnd::HWND cell = wnd::GetDlgItem(dlg.m_hWnd, kResultCellIds[index]);
    return qobject_cast<QLabel*>(host.WidgetOf(cell))->text().toStdString();
  }
  Grid ShownGrid() const {
    Grid grid;
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = Cell(static_cast<int>(i));
    return grid;
  }
  // The grid the model gives for the plan with these flows and this fee.
  Grid ModelGrid(const std::vector<Flow>& flows, double fee) const {
    CalculatorSettings settings = m_plan.settings;
    settings.m_flows = flows;
    settings.m_feePercent = fee;
    Grid grid;
    for (int h = 0; h < kHorizonCount; ++h) {
      const ResultColumn column =
          FormatResultColumn(*m_plan.history, settings, kFirstHorizon + h * kHorizonStep, true,
                             true, MoneyStyle::Grouped);
      for (int row = 0; row < kResultRowCount; ++row) grid[h * kResultRowCount + row] = column[row];
    }
    return grid;
  }
  // The 30-year survival and median, as the retiree plans give them.
  void ExpectRetireesFigures(const std::string& name) const {
    SCOPED_TRACE(name);
    const fixtures::RetireePlan plan = Retiree(name);
    EXPECT_EQ(Cell(2 * kResultRowCount), std::to_string(plan.survival30) + "%");
    EXPECT_EQ(Cell(2 * kResultRowCount + 5), MoneyText(static_cast<double>(plan.median30)));
    EXPECT_EQ(Cell(4 * kResultRowCount), std::to_string(plan.survival50) + "%");
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (*text == '\0') QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Press(int id) const { QTest::mouseClick(Flows<QPushButton>(id), Qt::LeftButton); }
  static void ClickRow(QTreeWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }
  // Opens the window by its button and runs the body in it.
  void InTheFlowsWindow(const std::function<void()>& body) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      body();
      if (QPushButton* close = Flows<QPushButton>(IDC_FLOWS_CLOSE)) {
        QTest::mouseClick(close, Qt::LeftButton);
      }
    });
    QTest::mouseClick(Widget<QPushButton>(IDC_FLOWS), Qt::LeftButton);
    EXPECT_TRUE(ran);
  }

  Plan m_plan;
};

TEST_F(FlowsWindowTest, SocialSecurityTypedAndAddedGivesTheRetireesFigures) {
  Run([&] {
    ExpectRetireesFigures("NoFlows");
    const Grid plain = ShownGrid();
    InTheFlowsWindow([&] {
      Type(Flows<QLineEdit>(IDC_FLOW_NAME), "Social Security");
      Type(Flows<QLineEdit>(IDC_FLOW_AMOUNT), "20,000");
      Type(Flows<QLineEdit>(IDC_FLOW_FIRST_YEAR), "8");
      Press(IDC_FLOW_ADD);
      Flow socialSecurity;
      socialSecurity.amount = 20000;
      socialSecurity.firstYear = 8;
      ExpectRetireesFigures("SocialSecurityFromYear8");
      EXPECT_EQ(ShownGrid(), ModelGrid({socialSecurity}, 0));
      auto* list = Flows<QTreeWidget>(IDC_FLOW_LIST);
      ASSERT_NE(list, nullptr);
      // A screen reader hears the list by the label above it.
      EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
                QStringLiteral("Other income and spending, added up in this order"));
      ASSERT_EQ(list->topLevelItemCount(), 1);
      EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Social Security"));
      EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("income $20,000"));

      // A bad amount is red, says why, and adds nothing.
      QLineEdit* amount = Flows<QLineEdit>(IDC_FLOW_AMOUNT);
      Type(amount, "20000 a year");
      EXPECT_TRUE(DrawsRedText(amount));
      EXPECT_TRUE(amount->toolTip().startsWith(
          QStringLiteral("Not a number as a whole: Add and Change use $20,000")));
      Press(IDC_FLOW_ADD);
      EXPECT_EQ(list->topLevelItemCount(), 1);
      EXPECT_EQ(ShownGrid(), ModelGrid({socialSecurity}, 0));

      // A second item; the first chosen by a click, the second by Down.
      Type(amount, "5000");
      EXPECT_FALSE(DrawsRedText(amount));
      QTest::mouseClick(Flows<QRadioButton>(IDC_FLOW_SPENDING), Qt::LeftButton);
      Type(Flows<QLineEdit>(IDC_FLOW_NAME), "Roof");
      Type(Flows<QLineEdit>(IDC_FLOW_FIRST_YEAR), "15");
      Type(Flows<QLineEdit>(IDC_FLOW_LAST_YEAR), "15");
      Press(IDC_FLOW_ADD);
      ASSERT_EQ(list->topLevelItemCount(), 2);
      ClickRow(list, 0);
      EXPECT_TRUE(list->topLevelItem(0)->isSelected());
      EXPECT_EQ(Flows<QLineEdit>(IDC_FLOW_NAME)->text(), QStringLiteral("Social Security"));
      EXPECT_TRUE(Flows<QRadioButton>(IDC_FLOW_INCOME)->isChecked());
      QTest::keyClick(list, Qt::Key_Down);
      EXPECT_TRUE(list->topLevelItem(1)->isSelected());
      EXPECT_FALSE(list->topLevelItem(0)->isSelected());
      EXPECT_EQ(Flows<QLineEdit>(IDC_FLOW_NAME)->text(), QStringLiteral("Roof"));
      EXPECT_EQ(Flows<QLineEdit>(IDC_FLOW_LAST_YEAR)->text(), QStringLiteral("15"));
      EXPECT_TRUE(Flows<QRadioButton>(IDC_FLOW_SPENDING)->isChecked());

      // Remove, one after the other: the plain grid again, exactly.
      Press(IDC_FLOW_REMOVE);
      ClickRow(list, 0);
      Press(IDC_FLOW_REMOVE);
      EXPECT_EQ(list->topLevelItemCount(), 0);
      EXPECT_EQ(ShownGrid(), plain);
    });
    EXPECT_EQ(ShownGrid(), plain);
  });
}

TEST_F(FlowsWindowTest, AFeeOfHalfAPercentGivesItsFiguresAndTheWindowOpensAgainAsLeft) {
  Run([&] {
    InTheFlowsWindow([&] {
      Type(Flows<QLineEdit>(IDC_FLOW_FEE), "0.5");
      ExpectRetireesFigures("FeeOfHalfAPercent");
      EXPECT_EQ(ShownGrid(), ModelGrid({}, 0.5));
      // Each key counts, as in the calculator's fields: "10" is a fee,
      // "100" none, which is red and leaves the grid at 10%.
      QLineEdit* fee = Flows<QLineEdit>(IDC_FLOW_FEE);
      Type(fee, "100");
      EXPECT_TRUE(DrawsRedText(fee));
      EXPECT_TRUE(fee->toolTip().startsWith(
          QStringLiteral("Not below 100: the results are for a fee of 10%")));
      EXPECT_EQ(ShownGrid(), ModelGrid({}, 10));
      Type(fee, "0.5");
      ExpectRetireesFigures("FeeOfHalfAPercent");
      Type(Flows<QLineEdit>(IDC_FLOW_AMOUNT), "20000");
      Type(Flows<QLineEdit>(IDC_FLOW_FIRST_YEAR), "8");
      Press(IDC_FLOW_ADD);
    });
    EXPECT_EQ(Widget<QLabel>(IDC_FLOWS_SUMMARY)->text(),
              QStringLiteral("Other income and spending: 1 item, fee 0.50%"));
    InTheFlowsWindow([&] {
      EXPECT_EQ(Flows<QLineEdit>(IDC_FLOW_FEE)->text(), QStringLiteral("0.5"));
      auto* list = Flows<QTreeWidget>(IDC_FLOW_LIST);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->topLevelItemCount(), 1);
      EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("from year 8"));
      EXPECT_TRUE(list->selectedItems().isEmpty());
    });
  });
}

}  // namespace
}  // namespace kestrum::testing
