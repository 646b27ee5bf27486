// "Safe rates…" on real Qt widgets (offscreen and on X): the solver's two answers
// for the calculator's plan, recomputed as the target typed changes, and
// a row's buttons putting its rate or its funds into the plan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "dialog/calculator_dlg.h"
#include "dialog/safe_rates_dlg.h"
#include "model/format_text.h"
#include "model/withdrawal_solver.h"
#include "res/resource.h"
#include "tests/dialog_qt/calculator_window_fixture.h"

namespace kestrum::testing {
namespace {

constexpr int kRateIds[] = {IDC_SAFE_RATE_10, IDC_SAFE_RATE_20, IDC_SAFE_RATE_30, IDC_SAFE_RATE_40,
                            IDC_SAFE_RATE_50};
constexpr int kExpensesIds[] = {IDC_SAFE_EXPENSES_10, IDC_SAFE_EXPENSES_20, IDC_SAFE_EXPENSES_30,
                                IDC_SAFE_EXPENSES_40, IDC_SAFE_EXPENSES_50};
constexpr int kFundsIds[] = {IDC_SAFE_FUNDS_10, IDC_SAFE_FUNDS_20, IDC_SAFE_FUNDS_30,
                             IDC_SAFE_FUNDS_40, IDC_SAFE_FUNDS_50};
constexpr int kUseRateIds[] = {IDC_USE_RATE_10, IDC_USE_RATE_20, IDC_USE_RATE_30, IDC_USE_RATE_40,
                               IDC_USE_RATE_50};
constexpr int kUseFundsIds[] = {IDC_USE_FUNDS_10, IDC_USE_FUNDS_20, IDC_USE_FUNDS_30,
                                IDC_USE_FUNDS_40, IDC_USE_FUNDS_50};

class SafeRatesWindowTest : public CalculatorWindowFixture {
 protected:
  // A control of the dialog that is active now: the calculator, or the
  // safe rates above it.
  template <class W>
  W* Active(int id) const {
    return qobject_cast<W*>(host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), id)));
  }
  std::string Shown(int id) const { return Active<QLabel>(id)->text().toStdString(); }

  // The table as the solver gives it for the calculator's plan now.
  void ExpectTheSolversTable(int target) const {
    const Plan plan = dlg.GetPlan();
    const CalculatorSettings& s = plan.settings;
    const SafeRates rates =
        SolveSafeRates(*plan.history, s, plan.replenishBonds, plan.repayMargin, target);
    const SafeRates funds =
        SolveFundsNeeded(*plan.history, s, plan.replenishBonds, plan.repayMargin, target);
    for (int h = 0; h < kHorizonCount; ++h) {
      SCOPED_TRACE(rates[h].years);
      ASSERT_GT(rates[h].safeStep, 0);
      EXPECT_EQ(Shown(kRateIds[h]), FormatText("%.2f%%", RateOfStep(rates[h].safeStep)));
      EXPECT_EQ(Shown(kExpensesIds[h]),
                MoneyText(ExpensesFromRate(s.m_initialFunds, RateOfStep(rates[h].safeStep))));
      EXPECT_EQ(Shown(kFundsIds[h]), MoneyText(FundsOfStep(s.m_annualExpenses, funds[h].safeStep)));
    }
  }

  void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
};

TEST_F(SafeRatesWindowTest, TheSolversTableFollowsTheTargetAndItsButtonsSetThePlan) {
  Run([&] {
    Type(Widget<QLineEdit>(IDC_INITIAL_FUNDS), "800000");
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      ASSERT_EQ(Active<QLineEdit>(IDC_SAFE_TARGET)->text(), QStringLiteral("100"));
      ExpectTheSolversTable(100);
      // A lower target: higher rates, fewer funds.
      Type(Active<QLineEdit>(IDC_SAFE_TARGET), "90");
      ExpectTheSolversTable(90);
      // Each key counts: "9" is a target, "9o" none, which is marked and
      // leaves the table at 9%.
      Type(Active<QLineEdit>(IDC_SAFE_TARGET), "9o");
      ExpectTheSolversTable(9);
      EXPECT_EQ(wnd::GetDlgItem(host.ActiveDialog(), IDC_SAFE_TARGET)->refusalNote,
                "Not a whole percent from 1 to 100: the table is for 9%");
      Type(Active<QLineEdit>(IDC_SAFE_TARGET), "95%");
      ExpectTheSolversTable(95);
      EXPECT_EQ(wnd::GetDlgItem(host.ActiveDialog(), IDC_SAFE_TARGET)->refusalNote, "");

      // The 30-year row's rate: the funds kept, its expenses taken.
      const std::string rate = Shown(IDC_SAFE_RATE_30);
      const std::string expenses = Shown(IDC_SAFE_EXPENSES_30);
      QTest::mouseClick(Active<QPushButton>(kUseRateIds[2]), Qt::LeftButton);
      EXPECT_EQ(FieldText(dlg.GetSettings(), InputField::WithdrawalRate), rate);
      EXPECT_EQ(FieldText(dlg.GetSettings(), InputField::AnnualExpenses), expenses);
      EXPECT_EQ(dlg.GetSettings().m_initialFunds, 800000.0);
      ExpectTheSolversTable(95);  // the funds needed for the new expenses

      // The 40-year row's funds: the expenses kept.
      const double keptExpenses = dlg.GetSettings().m_annualExpenses;
      const std::string funds = Shown(IDC_SAFE_FUNDS_40);
      QTest::mouseClick(Active<QPushButton>(kUseFundsIds[3]), Qt::LeftButton);
      EXPECT_EQ(FieldText(dlg.GetSettings(), InputField::InitialFunds), funds);
      EXPECT_EQ(dlg.GetSettings().m_annualExpenses, keptExpenses);
      ExpectTheSolversTable(95);
      QTest::mouseClick(Active<QPushButton>(IDC_SAFE_CLOSE), Qt::LeftButton);
    });
    QTest::mouseClick(Widget<QPushButton>(IDC_SAFE_RATES), Qt::LeftButton);
    EXPECT_TRUE(ran);
    // Back in the calculator, whose fields show the plan the rows set.
    EXPECT_EQ(Widget<QLineEdit>(IDC_INITIAL_FUNDS)->text().toStdString(),
              FieldText(dlg.GetSettings(), InputField::InitialFunds));
    EXPECT_EQ(Widget<QLineEdit>(IDC_WITHDRAWAL_RATE)->text().toStdString(),
              FieldText(dlg.GetSettings(), InputField::WithdrawalRate));
  });
}

// The window's keys, as real Qt key presses, over 1871-1998: Alt+R opens
// it, Alt+A the target with its text selected (the table then the solver's
// at 95%), Alt+3 the 30-year row's "Use rate", which the key leaves
// unpressed and Space presses, Tab its "Use funds", Esc closes it and the
// calculator goes on.
TEST_F(SafeRatesWindowTest, ItsKeysReachTheTargetAndEachRow) {
  Run([&] {
    const std::string rateBefore = FieldText(dlg.GetSettings(), InputField::WithdrawalRate);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      QLineEdit* target = Active<QLineEdit>(IDC_SAFE_TARGET);
      ASSERT_NE(target, nullptr);
      // The keys go where the system's focus is, once the window is active.
      ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), target);
      EXPECT_EQ(target->selectedText(), QStringLiteral("100"));
      QTest::keyClicks(target, "95");
      ExpectTheSolversTable(95);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), Active<QPushButton>(IDC_USE_RATE_30));
      EXPECT_EQ(FieldText(dlg.GetSettings(), InputField::WithdrawalRate), rateBefore);
      const std::string rate = Shown(IDC_SAFE_RATE_30);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      EXPECT_EQ(FieldText(dlg.GetSettings(), InputField::WithdrawalRate), rate);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), Active<QPushButton>(IDC_USE_FUNDS_30));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(ran);
    EXPECT_EQ(host.ActiveDialog(), dlg.m_hWnd);
    EXPECT_NE(FieldText(dlg.GetSettings(), InputField::WithdrawalRate), rateBefore);
  });
}

}  // namespace
}  // namespace kestrum::testing
