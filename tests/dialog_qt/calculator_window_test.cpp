// The calculator on real Qt widgets (offscreen and on an X display), driven by real key and
// mouse events, asserting on what the widgets show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "model/plan_request.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/dialog_qt/calculator_window_fixture.h"
#include "tests/fixtures/retiree_plans.h"
#include "tests/fixtures/starting_grid.h"
#include "tests/fixtures/tab_order.h"
#include "tests/wnd_qt/qt_modal.h"
#include "wnd/accessibility.h"
#include "wnd/fitted_text.h"
#include "wnd/help_dlg.h"
#include "wnd/qt/fitted_text.h"
#include "wnd/win_app.h"

namespace kestrum::testing {
namespace {

using wnd::HWND;
using wnd::qt::testing::RunModal;

// The model's grid and the grid read from the labels are both flat arrays of this length in the
// order of kResultCellIds, column after column. A test drives the widgets inside Run, then
// compares the two grids whole, so one stale cell is enough to fail it.
constexpr int kCellCount = kHorizonCount * kResultRowCount;
using Grid = std::array<std::string, kCellCount>;

// The settings after start-up, with the funds, rate and expenses given.
CalculatorSettings StartingPlan(double funds, double rate, double expenses) {
  // The settings not given here keep the model's defaults, so a test that changes another one in
  // the dialog must set it on the returned plan too, as the price-high test does.
  CalculatorSettings s;
  s.m_initialFunds = funds;
  s.m_withdrawalRate = rate;
  s.m_annualExpenses = expenses;
  return s;
}

// The grid the model gives for a plan, with both rebalancing boxes checked.
Grid ModelGrid(const CalculatorSettings& s, const MarketHistory& history = History1871To1998()) {
  Grid grid;
  for (int k = 0; k < kHorizonCount; ++k) {
    const ResultColumn column =
        FormatResultColumn(history, s, 10 * (k + 1), true, true, MoneyStyle::Grouped);
    for (int row = 0; row < kResultRowCount; ++row) grid[k * kResultRowCount + row] = column[row];
  }
  return grid;
}

// Gives a cell's place in a Grid, or -1 for an ID that is no result cell. The result is used
// directly as an index, so callers must pass a cell's ID.
int CellIndexOf(int id) {
  for (int i = 0; i < kCellCount; ++i) {
    if (kResultCellIds[i] == id) return i;
  }
  return -1;
}

// The helpers find their widgets through the host's active dialog, so they work only inside a body
// that Run is executing. Widget casts to the type asked for and gives null when the control is of
// another class.
class CalculatorWindowTest : public CalculatorWindowFixture {
 protected:
  QLineEdit* Edit(int id) const { return Widget<QLineEdit>(id); }
  std::string Shown(int id) const { return Edit(id)->text().toStdString(); }
  // Reads each label's whole text, not what is painted. The comparison with the model therefore
  // still holds where a long figure is drawn smaller or cut.
  Grid ShownGrid() const {
    Grid grid;
    for (int i = 0; i < kCellCount; ++i) {
      grid[i] = Widget<QLabel>(kResultCellIds[i])->text().toStdString();
    }
    return grid;
  }
  // Uses keys rather than setText, so the dialog sees the same edits as from a person, including
  // the moment when the field is empty.
  void EmptyAndFocus(QLineEdit* edit) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClick(edit, Qt::Key_Backspace);
  }
};

TEST_F(CalculatorWindowTest, OpensShowingTheStartingPlan) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("kestrum"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "$1,000");
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "5.00%");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$50");
    EXPECT_EQ(Shown(IDC_BOND_YEARS), "2");
    EXPECT_EQ(Shown(IDC_MARGIN_PREMIUM), "2.0%");
    EXPECT_EQ(Shown(IDC_EARLIEST_YEAR), "1871");
    EXPECT_TRUE(Widget<QCheckBox>(IDC_USE_MARGIN)->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(IDC_REPLENISH_BONDS)->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(IDC_REPAY_MARGIN)->isChecked());
    EXPECT_TRUE(Widget<QRadioButton>(IDC_KEEP_PACE)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_PRICE_HIGH)->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(IDC_LOCK_FUNDS)->isChecked());
    EXPECT_FALSE(Widget<QCheckBox>(IDC_LOCK_EXPENSES)->isChecked());
    EXPECT_EQ(Widget<QLabel>(IDC_SURVIVAL_20)->text().toStdString(), fixtures::kStartingGrid[1][0]);
    EXPECT_EQ(Widget<QLabel>(IDC_RESULT_50_MIN)->text().toStdString(),
              GroupDigits(std::string(fixtures::kStartingGrid[4][9])));
    EXPECT_TRUE(Widget<QLabel>(IDC_RESULT_50_MIN)->alignment() & Qt::AlignRight);
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(1000, 5, 50)));
  });
}

// A window told nothing opens on 1871-2026, its choice checked, and shows
// that history's grid.
TEST(CalculatorWindowStart, OpensOn1871To2026) {
  wnd::qt::CQtWindowHost host;
  CCalculatorApp app;
  CCalculatorDlg dlg;
  app.m_pMainWnd = &dlg;
  const wnd::INT_PTR result = RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    const auto widget = [&](int id) { return host.WidgetOf(wnd::GetDlgItem(hDlg, id)); };
    EXPECT_TRUE(qobject_cast<QRadioButton*>(widget(IDC_HISTORY_2026))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(widget(IDC_HISTORY_1998))->isChecked());
    Grid shown;
    for (int i = 0; i < kCellCount; ++i) {
      shown[i] = qobject_cast<QLabel*>(widget(kResultCellIds[i]))->text().toStdString();
    }
    EXPECT_EQ(shown, ModelGrid(StartingPlan(1000, 5, 50), History1871To2026()));
    window->close();
  });
  EXPECT_EQ(result, wnd::IDCANCEL);
}

// The window opened on a plan from its command line shows that plan's
// grid, its flows and fee included: a retiree's plans over 1871-2026, read
// from the cells.
TEST_F(CalculatorWindowTest, OpensOnAPlanWithItsFlowsAndShowsItsFigures) {
  for (const fixtures::RetireePlan& retiree : fixtures::RetireePlans()) {
    SCOPED_TRACE(retiree.name);
    PlanRequest request;
    for (const auto& [name, value] : retiree.options) SetPlanOption(request, name, value);
    const Plan plan = std::get<Plan>(ResolvePlan(request));
    CCalculatorDlg window;
    window.SetStartHistory(plan.history);
    window.SetStartPlan({plan, StartingLocks()});
    RunModal(window, host, [&](HWND, QWidget*) {
      auto cell = [&](int horizon, int row) {
        const int id = kResultCellIds[(horizon / 10 - 1) * kResultRowCount + row];
        return Widget<QLabel>(id)->text().toStdString();
      };
      EXPECT_EQ(cell(30, 0), std::to_string(retiree.survival30) + "%");
      EXPECT_EQ(cell(50, 0), std::to_string(retiree.survival50) + "%");
      const ResultFigures figures =
          SweepResultFigures(*plan.history, plan.settings, 30, true, true);
      EXPECT_EQ(std::llround(figures.finalValues[5 - 1]), retiree.median30);
      EXPECT_EQ(cell(30, 5), FormatResultFigures(figures, MoneyStyle::Grouped)[5]);
      EXPECT_TRUE(Widget<QRadioButton>(IDC_HISTORY_2026)->isChecked());
      window.EndDialog(wnd::IDCANCEL);
    });
  }
}

TEST_F(CalculatorWindowTest, TypingFundsKeyByKeyShowsTheExpensesAndTheirGrid) {
  Run([&] {
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    EmptyAndFocus(funds);
    QTest::keyClicks(funds, "2000");
    // The field being typed in keeps the text as typed, without a "$". The field that follows is
    // formatted: 5% of 2000 is "$100".
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "2000");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$100");
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "5.00%");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(2000, 5, 100)));
  });
}

TEST_F(CalculatorWindowTest, PastingFundsWithExpensesLockedRoundTripsThroughTheRate) {
  Run([&] {
    QTest::mouseClick(Widget<QCheckBox>(IDC_LOCK_EXPENSES), Qt::LeftButton);
    ASSERT_TRUE(Widget<QCheckBox>(IDC_LOCK_EXPENSES)->isChecked());
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    funds->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("3000"));
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(funds, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "$2,994");
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "1.67%");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$50");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(5000 / 1.67, 1.67, 50)));
  });
}

// Every key rewrites the funds with a "$" text; the caret stays at the end,
// and the next key, typed after the "$", still counts.
TEST_F(CalculatorWindowTest, TypingFundsKeyByKeyWithExpensesLockedEndsAtThatPlan) {
  Run([&] {
    QTest::mouseClick(Widget<QCheckBox>(IDC_LOCK_EXPENSES), Qt::LeftButton);
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    funds->setFocus();
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    for (const char* shown : {"$2", "$20", "$200", "$2,000"}) {
      QTest::keyClick(funds, shown[std::strlen(shown) - 1]);
      EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), shown);
      EXPECT_EQ(funds->cursorPosition(), funds->text().size()) << shown;
    }
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "2.50%");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$50");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 2000.0);
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(2000, 2.5, 50)));
  });
}

// The plan of kestrum-cli's options, with its grid.
Grid CliGrid(const std::vector<std::pair<std::string, std::string>>& options) {
  PlanRequest request;
  for (const auto& [name, value] : options) SetPlanOption(request, name, value);
  const Checked<Plan> plan = ResolvePlan(request);
  EXPECT_TRUE(std::holds_alternative<Plan>(plan));
  const Plan& p = std::get<Plan>(plan);
  return ModelGrid(p.settings, *p.history);
}

// A new user's first minutes: the funds, then the expenses, typed key by
// key as people write them, in a fresh window. The funds' Lock, ticked at
// start, keeps the funds and moves the rate.
TEST_F(CalculatorWindowTest, FundsThenExpensesTypedInDigitGroupsGiveThatPlan) {
  Run([&] {
    EmptyAndFocus(Edit(IDC_INITIAL_FUNDS));
    QTest::keyClicks(Edit(IDC_INITIAL_FUNDS), "1,000,000");
    EmptyAndFocus(Edit(IDC_ANNUAL_EXPENSES));
    QTest::keyClicks(Edit(IDC_ANNUAL_EXPENSES), "40,000");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "1,000,000");
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "4.00%");
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 1000000.0);
    EXPECT_EQ(dlg.GetSettings().m_annualExpenses, 40000.0);
    EXPECT_EQ(ShownGrid(),
              CliGrid({{"funds", "1000000"}, {"expenses", "40000"}, {"history", "1998"}}));
    for (const int id : {IDC_INITIAL_FUNDS, IDC_WITHDRAWAL_RATE, IDC_ANNUAL_EXPENSES}) {
      EXPECT_EQ(Edit(id)->toolTip(), QString()) << id;
    }
  });
}

// "In start-year dollars" turns the grid too: the figures of kestrum-cli
// grid --real, the line above the grid saying so; survival stays.
TEST_F(CalculatorWindowTest, InStartYearDollarsTheGridIsThatOfGridReal) {
  Run([&] {
    auto* line = [&]() -> QLabel* {
      for (QLabel* label : host.WidgetOf(host.ActiveDialog())->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("In final-year dollars")) return label;
      }
      return nullptr;
    }();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("dollars of each path's last year")));
    const Grid nominal = ShownGrid();
    QTest::mouseClick(Widget<QCheckBox>(IDC_REAL_DOLLARS), Qt::LeftButton);
    ASSERT_TRUE(Widget<QCheckBox>(IDC_REAL_DOLLARS)->isChecked());
    EXPECT_EQ(line->text(), QStringLiteral("In start-year dollars"));
    PlanRequest request;
    SetPlanOption(request, "history", "1998");
    const Plan plan = std::get<Plan>(ResolvePlan(request));
    const GridFigures real = SweepGridFigures(*plan.history, plan.settings, true, true, 0, nullptr,
                                              GridDollars::StartYear);
    const Grid shown = ShownGrid();
    for (int k = 0; k < kHorizonCount; ++k) {
      const ResultColumn column = FormatResultFigures(real[k], MoneyStyle::Grouped);
      for (int row = 0; row < kResultRowCount; ++row) {
        EXPECT_EQ(shown[k * kResultRowCount + row], column[row]) << k << " " << row;
      }
      EXPECT_EQ(shown[k * kResultRowCount], nominal[k * kResultRowCount]) << "survival";
    }
    EXPECT_NE(shown, nominal);
    QTest::mouseClick(Widget<QCheckBox>(IDC_REAL_DOLLARS), Qt::LeftButton);
    EXPECT_EQ(ShownGrid(), nominal);
  });
}

// A refused text stays as typed, drawn red, and its tooltip says which
// value the results are for, until an accepted text replaces it.
TEST_F(CalculatorWindowTest, ARefusedTextIsRedAndItsTooltipSaysWhatIsInUse) {
  Run([&] {
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    funds->setFocus();
    EXPECT_FALSE(DrawsRedText(funds));
    QTest::keyClicks(funds, "abc");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "abc");
    EXPECT_TRUE(DrawsRedText(funds));
    EXPECT_TRUE(
        funds->toolTip().startsWith(QStringLiteral("Not a number: the results are for $1,000")));
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(1000, 5, 50)));
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(funds, "900");
    EXPECT_FALSE(DrawsRedText(funds));
    EXPECT_EQ(funds->toolTip(), QString());
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$45");

    // More than a number in a pasted text: no part of it is taken.
    QApplication::clipboard()->setText(QStringLiteral("1.000.000"));
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(funds, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "1.000.000");
    EXPECT_TRUE(DrawsRedText(funds));
    EXPECT_TRUE(funds->toolTip().startsWith(
        QStringLiteral("Not a number as a whole: the results are for $900")));
    EXPECT_EQ(dlg.GetSettings().m_initialFunds, 900.0);
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(900, 5, 45)));
  });
}

TEST_F(CalculatorWindowTest, ScreenReadersGetNamesRolesTooltipsAndTheCellsTexts) {
  Run([&] {
    const auto accessible = [&](int id) {
      return QAccessible::queryAccessibleInterface(
          host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), id)));
    };
    QAccessibleInterface* funds = accessible(IDC_INITIAL_FUNDS);
    ASSERT_NE(funds, nullptr);
    EXPECT_EQ(funds->role(), QAccessible::EditableText);
    EXPECT_EQ(funds->text(QAccessible::Name), QStringLiteral("Initial funds"));
    QAccessibleInterface* useMargin = accessible(IDC_USE_MARGIN);
    EXPECT_EQ(useMargin->role(), QAccessible::CheckBox);
    EXPECT_EQ(useMargin->text(QAccessible::Name),
              QStringLiteral("Use margin to pay expenses when bonds are exhausted"));
    // The tooltip shows on hover and is read out as the description.
    QWidget* bondYears = Edit(IDC_BOND_YEARS);
    EXPECT_FALSE(bondYears->toolTip().isEmpty());
    EXPECT_EQ(accessible(IDC_BOND_YEARS)->text(QAccessible::Description), bondYears->toolTip());

    QLineEdit* edit = Edit(IDC_INITIAL_FUNDS);
    EmptyAndFocus(edit);
    QTest::keyClicks(edit, "2000");
    const Grid grid = ModelGrid(StartingPlan(2000, 5, 100));
    QAccessibleInterface* median = accessible(IDC_RESULT_10_50);
    ASSERT_NE(median, nullptr);
    EXPECT_EQ(median->role(), QAccessible::Cell);
    EXPECT_EQ(median->text(QAccessible::Name), QStringLiteral("Median, 10 years"));
    const QString shown = QString::fromStdString(grid[CellIndexOf(IDC_RESULT_10_50)]);
    EXPECT_EQ(median->text(QAccessible::Value), shown);
    ASSERT_NE(median->textInterface(), nullptr);
    EXPECT_EQ(median->textInterface()->text(0, median->textInterface()->characterCount()), shown);
    ASSERT_NE(median->valueInterface(), nullptr);
    // The figure as a number, its digit groups read.
    EXPECT_EQ(median->valueInterface()->currentValue().toDouble(),
              shown.mid(1).remove(QChar(',')).toDouble());
    EXPECT_EQ(accessible(IDC_SURVIVAL_50)->text(QAccessible::Name),
              QStringLiteral("Survival, 50 years"));
    // The layer keeps the radio group, yet they are radio buttons to Qt's
    // accessibility, and pressing one is a click.
    QAccessibleInterface* priceHigh = accessible(IDC_PRICE_HIGH);
    EXPECT_EQ(priceHigh->role(), QAccessible::RadioButton);
    EXPECT_FALSE(priceHigh->state().checked);
    EXPECT_TRUE(accessible(IDC_KEEP_PACE)->state().checked);
    ASSERT_NE(priceHigh->actionInterface(), nullptr);
    priceHigh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(priceHigh->state().checked);
    EXPECT_TRUE(dlg.GetSettings().m_sellAtHigh);
    EXPECT_FALSE(accessible(IDC_KEEP_PACE)->state().checked);
  });
}

// Every control a screen reader meets has a name, its label's and never
// its tooltip's; the three Lock boxes say what they lock, each radio
// group's name leads its buttons' descriptions, and the history file's
// choice is out of the tree until it holds a file.
TEST_F(CalculatorWindowTest, EveryControlInTheTreeIsNamedByItsLabel) {
  Run([&] {
    const auto accessible = [&](int id) {
      return QAccessible::queryAccessibleInterface(
          host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), id)));
    };
    const std::pair<int, const char*> locks[] = {{IDC_LOCK_FUNDS, "Lock initial funds"},
                                                 {IDC_LOCK_EXPENSES, "Lock annual expenses"},
                                                 {IDC_LOCK_RATE, "Lock withdrawal rate"}};
    for (const auto& [id, name] : locks) {
      EXPECT_EQ(accessible(id)->text(QAccessible::Name).toStdString(), name);
      EXPECT_EQ(WithoutAccessKey(Widget<QCheckBox>(id)->text()), QStringLiteral("Lock"))
          << "as the screen shows";
    }
    const std::pair<int, const char*> groups[] = {
        {IDC_PRICE_HIGH, "Sells stocks to buy bonds or reduce margin when"},
        {IDC_KEEP_PACE, "Sells stocks to buy bonds or reduce margin when"},
        {IDC_HISTORY_2026, "History"},
        {IDC_CHART_HORIZON_10 + 4, "Years charted"}};
    for (const auto& [id, group] : groups) {
      SCOPED_TRACE(group);
      EXPECT_EQ(accessible(id)->text(QAccessible::Description).split('\n').front().toStdString(),
                group);
    }
    QAccessibleInterface* window =
        QAccessible::queryAccessibleInterface(host.WidgetOf(host.ActiveDialog()));
    ASSERT_NE(window, nullptr);
    const auto nameless = [&] {
      std::vector<std::string> found;
      for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        const QString name = child->text(QAccessible::Name);
        const QString tip = child->text(QAccessible::Description);
        if (name.isEmpty()) found.push_back("nameless " + std::to_string(child->role()));
        if (!tip.isEmpty() && name == tip)
          found.push_back("named by its tooltip: " + tip.toStdString());
      }
      return found;
    };
    EXPECT_EQ(nameless(), std::vector<std::string>{});
    QAccessibleInterface* file = accessible(IDC_HISTORY_FILE);
    EXPECT_EQ(window->indexOfChild(file), -1);
  });
}

// The README's section "Reading the results", as its Markdown source has it.
std::string ReadmeSection(const std::string& heading) {
  // Collects the lines below the "## " heading up to the next heading of that level; the heading
  // itself is left out. Deeper "### " headings do not start with "## " and stay in the text. An
  // unreadable file or an unknown heading gives an empty string.
  std::ifstream readme(KESTRUM_README);
  std::string line;
  std::ostringstream section;
  bool inside = false;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (inside) break;
      inside = line == "## " + heading;
      continue;
    }
    if (inside) section << line << '\n';
  }
  return section.str();
}

// The help window that F1 has opened, or null.
QWidget* HelpWindow(const wnd::qt::CQtWindowHost& host) {
  // Both conditions matter: the application may have no help dialog yet, or may have one whose
  // window does not exist.
  const wnd::CDialog* help = wnd::AfxGetApp()->GetHelpWindow();
  return help && help->m_hWnd ? host.WidgetOf(help->m_hWnd) : nullptr;
}

TEST_F(CalculatorWindowTest, F1ShowsHowToReadTheResultsAndEscapeClosesIt) {
  // On the history the calculator starts on, of which the README speaks.
  dlg.SetStartHistory(BuiltIn(kStartingHistory));
  Run([&] {
    const HWND hMain = host.ActiveDialog();
    QTest::keyClick(Edit(IDC_INITIAL_FUNDS), Qt::Key_F1);
    QWidget* help = HelpWindow(host);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(),
              QStringLiteral("kestrum: how to enter a plan and read the results"));
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    const HWND hHelp = host.WindowOf(help);
    auto* text =
        qobject_cast<QPlainTextEdit*>(host.WidgetOf(wnd::GetDlgItem(hHelp, IDC_HELP_TEXT)));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // The window shows the README's two sections, each under its heading,
    // line wrapping aside: entering a plan first, then reading the
    // results. It explains the Lock boxes, the chart and the path list.
    const std::string entering = ReadmeSection("Entering a plan");
    const std::string reading = ReadmeSection("Reading the results");
    ASSERT_NE(reading.find("145, 135, 125, 115 and\n105"), std::string::npos);
    EXPECT_EQ(text->toPlainText().toStdString(),
              wnd::HelpWindowText("Entering a plan\n\n" + entering + "\nReading the results\n\n" +
                                  reading));
    for (const char* words : {"Lock", "gives way", "rewritten", "The chart", "path list"}) {
      EXPECT_TRUE(text->toPlainText().contains(QString::fromLatin1(words))) << words;
    }
    // What does not fit scrolls into view; a larger window shows more of
    // it, the text filling the window within the same margins.
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
    const QRect before = text->geometry();
    help->resize(help->width() + 200, help->height() + 100);
    EXPECT_EQ(text->width(), before.width() + 200);
    EXPECT_EQ(text->height(), before.height() + 100);
    EXPECT_EQ(text->pos(), before.topLeft());
    EXPECT_EQ(wnd::GetDlgItem(hHelp, IDC_HELP_TEXT)->rect.Width(), text->width());
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(host.ActiveDialog(), hMain);
    EXPECT_TRUE(host.WidgetOf(hMain)->isVisible());
  });
}

// The Help button beside the path list opens the help as F1 does, for a
// person without a keyboard.
TEST_F(CalculatorWindowTest, TheHelpButtonOpensTheHelp) {
  Run([&] {
    auto* button = Widget<QPushButton>(wnd::ID_HELP);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(WithoutAccessKey(button->text()), QStringLiteral("Help"));
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* help = HelpWindow(host);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(),
              QStringLiteral("kestrum: how to enter a plan and read the results"));
  });
}

// The help is modeless: the calculator takes keys and recomputes while it
// is open, and the help stays open; its close box closes only it.
TEST_F(CalculatorWindowTest, TheCalculatorWorksOnWhileTheHelpIsOpen) {
  Run([&] {
    QTest::keyClick(Edit(IDC_BOND_YEARS), Qt::Key_F1);
    QWidget* help = HelpWindow(host);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    EmptyAndFocus(funds);
    QTest::keyClicks(funds, "2000");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$100");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(2000, 5, 100)));
    EXPECT_TRUE(help->isVisible());
    // A second F1 shows the same window.
    QTest::keyClick(funds, Qt::Key_F1);
    EXPECT_EQ(HelpWindow(host), help);
    help->close();
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(host.WidgetOf(host.ActiveDialog())->isVisible());
    QTest::keyClicks(funds, "0");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$1,000");
  });
}

// Beside the calculator on its screen, not over it, where the screen has
// room, and wherever it stands, where the layer's rule puts it.
TEST_F(CalculatorWindowTest, TheHelpStandsBesideTheCalculator) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    QTest::keyClick(Edit(IDC_INITIAL_FUNDS), Qt::Key_F1);
    QWidget* help = HelpWindow(host);
    ASSERT_NE(help, nullptr);
    const auto rect = [](const QRect& r) {
      return wnd::RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    // The plan and the grid, the template's area, on the screen.
    const auto planAndGrid = [&] {
      const wnd::RECT area = wnd::GetTemplateArea(host.ActiveDialog());
      return QRect(window->mapToGlobal(QPoint(area.left, area.top)),
                   QSize(area.Width(), area.Height()));
    };
    // Where the layer's rule puts it, given where the windows are and the
    // frames the display has given them.
    const auto ruled = [&] {
      const QSize decoration = help->frameGeometry().size() - help->size();
      const wnd::RECT rule = wnd::PlaceBeside(
          rect(window->frameGeometry()), rect(planAndGrid()),
          {help->frameGeometry().width(), help->frameGeometry().height()},
          {help->minimumWidth() + decoration.width(), help->minimumHeight() + decoration.height()},
          rect(window->screen()->availableGeometry()));
      return QPoint(rule.left, rule.top);
    };
    // A display shows and places a window after the call that asked for
    // it, and a window manager may frame it later still.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    const bool placed =
        QTest::qWaitFor([&] { return help->frameGeometry().topLeft() == ruled(); }, 3000);
    const QRect calculator = window->frameGeometry();
    const QRect beside = help->frameGeometry();
    const QRect screen = window->screen()->availableGeometry();
    SCOPED_TRACE("screen " + std::to_string(screen.width()) + "x" +
                 std::to_string(screen.height()));
    if (screen.width() >= calculator.width() + beside.width() + 8) {
      EXPECT_FALSE(beside.intersects(calculator));
      EXPECT_TRUE(screen.contains(beside));
    }
    // Wherever it stands, it covers neither the plan nor the grid, and it
    // is where the layer's rule puts it.
    EXPECT_FALSE(beside.intersects(planAndGrid()));
    EXPECT_EQ(beside.topLeft(), ruled()) << (placed ? "" : "after 3 s");
    help->close();
  });
}

// The windows the calculator opens by a button ("Income and spending…",
// Safe rates) open wholly on its screen's work area and, where the screen
// has room beside the calculator or over its chart, over none of the plan's
// fields and the grid's cells, so that each change's grid is seen.
TEST_F(CalculatorWindowTest, TheWindowsItsButtonsOpenLeaveThePlanAndTheGridInView) {
  Run([&] {
    for (const int button : {IDC_FLOWS, IDC_SAFE_RATES}) {
      SCOPED_TRACE(button == IDC_FLOWS ? "income and spending" : "safe rates");
      const wnd::HWND calculatorDlg = host.ActiveDialog();
      QWidget* window = host.WidgetOf(calculatorDlg);
      bool ran = false;
      QTimer::singleShot(0, [&] {
        ran = true;
        const wnd::HWND opened = host.ActiveDialog();
        EXPECT_NE(opened, calculatorDlg);
        QWidget* widget = host.WidgetOf(opened);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        QTest::qWait(50);
        const QRect placed = widget->frameGeometry();
        const QRect calculator = window->frameGeometry();
        const QRect screen = window->screen()->availableGeometry();
        SCOPED_TRACE("screen " + std::to_string(screen.width()) + "x" +
                     std::to_string(screen.height()));
        EXPECT_TRUE(screen.contains(placed));
        const wnd::RECT area = wnd::GetTemplateArea(calculatorDlg);
        const QRect planAndGrid(window->mapToGlobal(QPoint(area.left, area.top)),
                                QSize(area.Width(), area.Height()));
        const bool room = screen.right() - calculator.right() > placed.width() ||
                          screen.right() - planAndGrid.right() > placed.width();
        if (room) {
          std::vector<QWidget*> shown;
          for (const std::int32_t id : kResultCellIds) {
            shown.push_back(host.WidgetOf(wnd::GetDlgItem(calculatorDlg, id)));
          }
          for (QLineEdit* field : window->findChildren<QLineEdit*>()) shown.push_back(field);
          for (QWidget* w : shown) {
            if (!w) {
              ADD_FAILURE() << "a cell without its widget";
              continue;
            }
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            EXPECT_FALSE(placed.intersects(r)) << w->objectName().toStdString();
          }
        }
        // A picture of the screen to look at, in the test's folder (the
        // offscreen platform has no screen to grab).
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
          EXPECT_TRUE(window->screen()->grabWindow(0).save(
              QStringLiteral("placed-%1-%2x%3.png")
                  .arg(button == IDC_FLOWS ? "flows" : "safe-rates")
                  .arg(screen.width())
                  .arg(screen.height())));
        }
        wnd::user::Close(opened);
      });
      QTest::mouseClick(Widget<QPushButton>(button), Qt::LeftButton);
      EXPECT_TRUE(ran);
    }
  });
}

// A screen reader or voice control sets a field's text through the
// accessibility interface, with no key pressed: the calculator takes it as
// the user's edit.
TEST_F(CalculatorWindowTest, AFieldSetThroughAccessibilityIsAUsersEdit) {
  Run([&] {
    QAccessibleInterface* expenses =
        QAccessible::queryAccessibleInterface(Edit(IDC_ANNUAL_EXPENSES));
    ASSERT_NE(expenses->editableTextInterface(), nullptr);
    expenses->editableTextInterface()->replaceText(0, expenses->textInterface()->characterCount(),
                                                   QStringLiteral("150"));
    // The funds' Lock keeps the funds; the rate moves and gives the
    // expenses back.
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$150");
    EXPECT_EQ(Shown(IDC_WITHDRAWAL_RATE), "15.00%");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "$1,000");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(1000, 15, 150)));
  });
}

// A click on the longer history's choice shows its grid at once, and its
// tooltip tells where the figures come from.
TEST_F(CalculatorWindowTest, ClickingAHistoryShowsItsGrid) {
  Run([&] {
    auto* longer = Widget<QRadioButton>(IDC_HISTORY_2026);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->text(), QStringLiteral("1871\u20132026"));
    EXPECT_TRUE(Widget<QRadioButton>(IDC_HISTORY_1998)->isChecked());
    EXPECT_TRUE(longer->toolTip().contains(QStringLiteral("Shiller")));
    EXPECT_TRUE(longer->toolTip().contains(QStringLiteral("January 1-year Treasury rate")));
    EXPECT_EQ(WithoutAccessKey(Widget<QPushButton>(IDC_OPEN_HISTORY)->text()),
              QStringLiteral("Open history\u2026"));
    EXPECT_FALSE(Widget<QRadioButton>(IDC_HISTORY_FILE)->isVisible());

    QTest::mouseClick(longer, Qt::LeftButton);
    EXPECT_TRUE(longer->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_HISTORY_1998)->isChecked());
    const Grid expected = ModelGrid(StartingPlan(1000, 5, 50), History1871To2026());
    ASSERT_NE(expected, ModelGrid(StartingPlan(1000, 5, 50)));
    EXPECT_EQ(ShownGrid(), expected);
    EXPECT_EQ(ShownGrid()[4 * kResultRowCount], "76%");
  });
}

// "Open history…" through the desktop's real file dialog, its path typed
// into the dialog's name field: a file that keeps the rules becomes the
// third choice and its grid shows; a broken one shows its one line in a
// message box and changes nothing.
TEST_F(CalculatorWindowTest, OpenHistoryReadsTheFileTypedIntoTheFileDialog) {
  const std::string folder =
      ::testing::TempDir() + "kestrum-open-" + std::to_string(QCoreApplication::applicationPid());
  QDir().mkpath(QString::fromStdString(folder));
  std::string rows = "year,price,dividend,cpi,rate\n";
  for (int i = 0; i < 40; ++i) {
    rows += std::to_string(1950 + i) + "," + std::to_string(20 + (i * 7) % 11) + ",0.6," +
            std::to_string(100 + i) + ",3.5\n";
  }
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // the message box's, empty for none
  };
  // The broken file first: the calculator keeps a history it has read.
  const Case cases[] = {
      {"broken.csv", "year,price,dividend,cpi,rate\n1950,10,0,100,3\n",
       folder + "/broken.csv: 1 row; a history needs at least 12"},
      {"mine.csv", rows, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.text;
    Run([&] {
      const Grid before = ShownGrid();
      QString filters;
      QWidget* owner = nullptr;
      const QString message = ThroughTheFileDialog(IDC_OPEN_HISTORY, path, &filters, &owner);
      EXPECT_EQ(owner, host.WidgetOf(host.ActiveDialog()));
      EXPECT_TRUE(filters.split(QStringLiteral("|")).contains(QStringLiteral("All files (*)")))
          << filters.toStdString();
      EXPECT_EQ(message.toStdString(), c.message);
      auto* third = Widget<QRadioButton>(IDC_HISTORY_FILE);
      if (c.message.empty()) {
        EXPECT_TRUE(third->isVisible());
        EXPECT_TRUE(third->isChecked());
        EXPECT_EQ(third->text().toStdString(), c.name);
        EXPECT_EQ(Shown(IDC_EARLIEST_YEAR), "1950");
        EXPECT_EQ(ShownGrid(), ModelGrid(dlg.GetSettings(), *dlg.GetHistory()));
        EXPECT_NE(ShownGrid(), before);
      } else {
        EXPECT_FALSE(third->isVisible());
        EXPECT_TRUE(Widget<QRadioButton>(IDC_HISTORY_1998)->isChecked());
        EXPECT_EQ(ShownGrid(), before);
      }
    });
  }
  QDir(QString::fromStdString(folder)).removeRecursively();
}

// A text beyond single bytes ("1 €") reaches the layer as the UTF-8 a
// person typed and stays in the field as typed, refused and marked; it is
// not turned into question marks on its way.
TEST_F(CalculatorWindowTest, ATypedTextReachesTheLayerAsUtf8AndStaysAsTyped) {
  Run([&] {
    QLineEdit* bonds = Edit(IDC_BOND_YEARS);
    EmptyAndFocus(bonds);
    QTest::keyClicks(bonds, "1 ");
    // Keys whose text is no single byte, as a keyboard with them sends them.
    for (const QString& key : {QString::fromUtf8("\xE2\x82\xAC"), QString::fromUtf8("\xC3\xA9")}) {
      QTest::sendKeyEvent(QTest::Press, bonds, Qt::Key_unknown, key, Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, bonds, Qt::Key_unknown, key, Qt::NoModifier);
    }
    EXPECT_EQ(bonds->text(), QString::fromUtf8("1 \xE2\x82\xAC\xC3\xA9"));
    EXPECT_EQ(wnd::GetDlgItem(host.ActiveDialog(), IDC_BOND_YEARS)->text, "1 \xE2\x82\xAC\xC3\xA9");
    EXPECT_FALSE(wnd::GetDlgItem(host.ActiveDialog(), IDC_BOND_YEARS)->refusalNote.empty());
    EXPECT_EQ(dlg.GetSettings().m_bondYears, 1);  // the last text it took, "1 "
  });
}

TEST_F(CalculatorWindowTest, ClickingPriceHighRecalculates) {
  Run([&] {
    QTest::mouseClick(Widget<QRadioButton>(IDC_PRICE_HIGH), Qt::LeftButton);
    EXPECT_TRUE(Widget<QRadioButton>(IDC_PRICE_HIGH)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_KEEP_PACE)->isChecked());
    CalculatorSettings atHigh = StartingPlan(1000, 5, 50);
    atHigh.m_sellAtHigh = true;
    const Grid expected = ModelGrid(atHigh);
    // The selling rule must change the grid for this plan, or the comparison below could not tell
    // a recalculation from a grid left as it was.
    ASSERT_NE(expected, ModelGrid(StartingPlan(1000, 5, 50)));
    EXPECT_EQ(ShownGrid(), expected);
  });
}

// Real Tab keys follow the screen: the plan's fields and Locks top to
// bottom, the options, the sell signal's group at its checked choice, then
// each of the pane's radio groups once at its checked button, the
// start-year box, the chart and the path list; the arrows move among the
// horizons, checking and charting as they go.
TEST_F(CalculatorWindowTest, TabFollowsTheScreenThenThePanes) {
  Run([&] {
    Edit(IDC_INITIAL_FUNDS)->setFocus();
    const auto tabs = [&](int count, Qt::Key key = Qt::Key_Tab) {
      std::vector<int> visited;
      for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        visited.push_back(wnd::GetDlgCtrlID(host.WindowOf(QApplication::focusWidget())));
      }
      return visited;
    };
    // One round from the funds, and back to them; Shift+Tab the other way.
    const std::vector<int> stops = fixtures::CalculatorTabStops(host.ActiveDialog());
    ASSERT_EQ(stops.front(), IDC_INITIAL_FUNDS);
    std::vector<int> expected = stops;
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    const int round = static_cast<int>(expected.size());
    EXPECT_EQ(tabs(round), expected);
    EXPECT_EQ(tabs(round, Qt::Key_Backtab), std::vector<int>(stops.rbegin(), stops.rend()));
    tabs(16);
    ASSERT_EQ(wnd::GetDlgCtrlID(host.WindowOf(QApplication::focusWidget())),
              IDC_CHART_HORIZON_10 + 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(wnd::GetDlgCtrlID(host.WindowOf(QApplication::focusWidget())),
              IDC_CHART_HORIZON_10 + 3);
    EXPECT_TRUE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 3)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 2)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 1)->isChecked());
    const std::vector<int> again = tabs(round);
    EXPECT_EQ(std::count(again.begin(), again.end(), IDC_CHART_HORIZON_10 + 1), 1);
    EXPECT_EQ(std::count(again.begin(), again.end(), IDC_CHART_HORIZON_10 + 2), 0);
  });
}

// Enter and Esc never end the program: a person presses Enter after typing
// a number, Esc to close a menu that did not open. Enter on a focused push
// button presses it ("Open history..." opens the file dialog, which a timer
// here cancels). The close box and Ctrl+Q end it.
TEST_F(CalculatorWindowTest, EnterAndEscNeverEndTheProgram) {
  QTimer fileDialogCloser;
  int fileDialogs = 0;
  QObject::connect(&fileDialogCloser, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      ++fileDialogs;
      d->reject();
    }
  });
  fileDialogCloser.start(20);
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "then the close box" : "then Ctrl+Q");
    QPointer<QWidget> window;
    fileDialogs = 0;
    const wnd::INT_PTR result = Run([&] {
      window = host.WidgetOf(host.ActiveDialog());
      QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
      funds->setFocus();
      QTest::keyClicks(funds, "2000");
      QTest::keyClick(funds, Qt::Key_Return);
      QTest::keyClick(funds, Qt::Key_Enter);
      QTest::keyClick(funds, Qt::Key_Escape);
      auto* open = Widget<QPushButton>(IDC_OPEN_HISTORY);
      open->setFocus();
      QTest::keyClick(open, Qt::Key_Escape);
      QTest::keyClick(open, Qt::Key_Return);
      ASSERT_FALSE(window.isNull());
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(host.ActiveDialog(), dlg.m_hWnd);
      EXPECT_EQ(fileDialogs, 1) << "Enter pressed \"Open history...\"";
      EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "2000") << "the plan is kept";
      if (closeBox) {
        window->close();
      } else {
        QTest::keyClick(Edit(IDC_BOND_YEARS), Qt::Key_Q, Qt::ControlModifier);
      }
    });
    EXPECT_EQ(result, wnd::IDCANCEL);
    EXPECT_TRUE(window.isNull());
  }
}

// What the dialog manager gives every dialog, on the calculator's window.

QLabel* LabelWithText(QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (WithoutAccessKey(label->text()) == text) return label;
  }
  return nullptr;
}

TEST_F(CalculatorWindowTest, OpensWithTheFundsTextSelectedSoTypingReplacesIt) {
  Run([&] {
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    ASSERT_EQ(QApplication::focusWidget(), funds);
    EXPECT_EQ(funds->selectedText(), QStringLiteral("$1,000"));
    QTest::keyClicks(QApplication::focusWidget(), "800000");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "800000");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$40,000");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(800000, 5, 40000)));
  });
}

TEST_F(CalculatorWindowTest, TabAndShiftTabIntoAFieldSelectItsWholeText) {
  Run([&] {
    // Past the funds' Lock, which Space unticks on the way, so that the
    // expenses move the funds, to the expenses below them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Widget<QCheckBox>(IDC_LOCK_FUNDS));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(Widget<QCheckBox>(IDC_LOCK_FUNDS)->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* expenses = Edit(IDC_ANNUAL_EXPENSES);
    ASSERT_EQ(QApplication::focusWidget(), expenses);
    EXPECT_EQ(expenses->selectedText(), QStringLiteral("$50"));
    QTest::keyClicks(expenses, "80");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "80");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "$1,600");
    // Back to the funds, whose text the expenses rewrote.
    QTest::keyClick(expenses, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), Edit(IDC_INITIAL_FUNDS));
    EXPECT_EQ(Edit(IDC_INITIAL_FUNDS)->selectedText(), QStringLiteral("$1,600"));
    QTest::keyClicks(QApplication::focusWidget(), "2000");
    EXPECT_EQ(Shown(IDC_INITIAL_FUNDS), "2000");
    EXPECT_EQ(Shown(IDC_ANNUAL_EXPENSES), "$100");
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(2000, 5, 100)));
  });
}

TEST_F(CalculatorWindowTest, ABoxReachedWithTheKeyboardShowsTheFocusCue) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    auto* lock = Widget<QCheckBox>(IDC_LOCK_FUNDS);
    const QImage unfocused = lock->grab().toImage();
    // From the funds to their lock box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), lock);
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_NE(lock->grab().toImage(), unfocused);
    // The cue moves on with the focus, past the expenses to their box.
    QTest::keyClick(lock, Qt::Key_Tab);
    EXPECT_EQ(lock->grab().toImage(), unfocused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Widget<QCheckBox>(IDC_LOCK_EXPENSES));
    EXPECT_NE(Widget<QCheckBox>(IDC_LOCK_RATE)->grab().toImage(),
              Widget<QCheckBox>(IDC_LOCK_EXPENSES)->grab().toImage());
  });
}

// Alt with a text's underlined letter, wherever the focus is: a field takes
// the focus with its whole text selected, a box is clicked, a radio group's
// label reaches its checked radio, a radio is chosen, a button is pressed.
// Qt underlines a label's letter once the control it reaches is its buddy.
TEST_F(CalculatorWindowTest, AltWithAnUnderlinedLetterReachesItsControl) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    EXPECT_EQ(LabelWithText(window, QStringLiteral("Initial funds"))->buddy(),
              Edit(IDC_INITIAL_FUNDS));
    QLabel* marginLabel = LabelWithText(
        window, QStringLiteral("Use margin to pay expenses when bonds are exhausted"));
    ASSERT_NE(marginLabel, nullptr);
    const QImage marginUnfocused = marginLabel->grab().toImage();
    int checkedHorizon = 0;
    for (int k = 0; k < kHorizonCount; ++k) {
      if (Widget<QRadioButton>(IDC_CHART_HORIZON_10 + k)->isChecked()) {
        checkedHorizon = IDC_CHART_HORIZON_10 + k;
      }
    }
    enum class Then { Selected, Toggled, Chosen, Focused };
    struct Case {
      Qt::Key key;
      int id;
      Then then;
    };
    const Case cases[] = {
        {Qt::Key_W, IDC_WITHDRAWAL_RATE, Then::Selected},
        {Qt::Key_I, IDC_INITIAL_FUNDS, Then::Selected},
        {Qt::Key_X, IDC_ANNUAL_EXPENSES, Then::Selected},
        {Qt::Key_N, IDC_BOND_YEARS, Then::Selected},
        {Qt::Key_E, IDC_EARLIEST_YEAR, Then::Selected},
        {Qt::Key_M, IDC_MARGIN_PREMIUM, Then::Selected},
        {Qt::Key_L, IDC_LOCK_FUNDS, Then::Toggled},
        {Qt::Key_C, IDC_LOCK_EXPENSES, Then::Toggled},
        {Qt::Key_B, IDC_REPLENISH_BONDS, Then::Toggled},
        {Qt::Key_G, IDC_REPAY_MARGIN, Then::Toggled},
        {Qt::Key_D, IDC_REAL_DOLLARS, Then::Toggled},
        {Qt::Key_5, IDC_PRICE_HIGH, Then::Chosen},
        {Qt::Key_F, IDC_KEEP_PACE, Then::Chosen},
        {Qt::Key_S, IDC_HISTORY_1998, Then::Chosen},
        {Qt::Key_Y, checkedHorizon, Then::Chosen},
        {Qt::Key_P, IDC_PATH_LIST, Then::Focused},
        {Qt::Key_U, IDC_USE_MARGIN, Then::Toggled},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
      QWidget* control = host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), c.id));
      ASSERT_NE(control, nullptr);
      auto* button = qobject_cast<QAbstractButton*>(control);
      const bool wasChecked = button && button->isChecked();
      QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), control);
      switch (c.then) {
        case Then::Selected:
          EXPECT_EQ(Edit(c.id)->selectedText(), Edit(c.id)->text());
          EXPECT_FALSE(Edit(c.id)->text().isEmpty());
          break;
        case Then::Toggled:
          EXPECT_NE(button->isChecked(), wasChecked);
          break;
        case Then::Chosen:
          EXPECT_TRUE(button->isChecked());
          break;
        case Then::Focused:
          break;
      }
    }
    // The keys showed the focus cue; the text-less margin box shows it
    // around its label.
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_NE(marginLabel->grab().toImage(), marginUnfocused);
    // A letter no text has does nothing; Help's opens the help.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Widget<QCheckBox>(IDC_USE_MARGIN));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QWidget* help = HelpWindow(host);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
  });
}

TEST_F(CalculatorWindowTest, UpAndDownMoveBetweenTheTwoRadiosAndSelectThem) {
  Run([&] {
    auto* high = Widget<QRadioButton>(IDC_PRICE_HIGH);
    auto* pace = Widget<QRadioButton>(IDC_KEEP_PACE);
    // Clicking gives the radio the focus as well as the check, so the arrow key below starts from
    // it.
    QTest::mouseClick(high, Qt::LeftButton);
    ASSERT_TRUE(dlg.GetSettings().m_sellAtHigh);
    QTest::keyClick(high, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), pace);
    EXPECT_TRUE(pace->isChecked());
    EXPECT_FALSE(high->isChecked());
    // Read from the settings too: the arrow has to act like a click and recalculate, not just move
    // the focus and the mark.
    EXPECT_FALSE(dlg.GetSettings().m_sellAtHigh);
    EXPECT_EQ(ShownGrid(), ModelGrid(StartingPlan(1000, 5, 50)));
    QTest::keyClick(pace, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), high);
    EXPECT_TRUE(high->isChecked());
    EXPECT_TRUE(dlg.GetSettings().m_sellAtHigh);
    // Tab leaves the radios for the next tab stop.
    QTest::keyClick(high, Qt::Key_Tab);
    const HWND hDlg = host.ActiveDialog();
    // The expected stop comes from the dialog manager's own search, forward because the last
    // argument is FALSE, so the test names no particular control.
    const HWND next =
        wnd::GetNextDlgTabItem(hDlg, wnd::GetDlgItem(hDlg, IDC_PRICE_HIGH), wnd::FALSE);
    EXPECT_EQ(QApplication::focusWidget(), host.WidgetOf(next));
    EXPECT_NE(QApplication::focusWidget(), high);
    EXPECT_NE(QApplication::focusWidget(), pace);
  });
}

// One label and the button it stands for. The name becomes the end of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct LabelClickCase {
  const char* name;
  const char* label;
  int button;
};

// The texts must equal the labels' exactly, as LabelWithText compares them in full. One entry
// leads to a check box and the other to a radio, which react differently to repeated clicks.
const LabelClickCase kLabelClicks[] = {
    {"UseMargin", "Use margin to pay expenses when bonds are exhausted", IDC_USE_MARGIN},
    {"KeepPace", "Funds keep pace with spending", IDC_KEEP_PACE},
};

class LabelClickTest : public CalculatorWindowTest,
                       public ::testing::WithParamInterface<LabelClickCase> {};

// A click anywhere on the text, on every line it wraps to, is a click on
// the box.
TEST_P(LabelClickTest, EveryLineOfTheTextClicksTheBox) {
  Run([&] {
    const LabelClickCase& c = GetParam();
    QLabel* label = LabelWithText(host.WidgetOf(host.ActiveDialog()), QString::fromLatin1(c.label));
    ASSERT_NE(label, nullptr);
    auto* box = Widget<QAbstractButton>(c.button);
    const QFontMetrics metrics(label->font());
    // Lays the text out with the same wrapping as the label to learn which part of it the words
    // cover; the click points are taken from this rectangle and not from the label's whole area.
    const QRect text = metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft,
                                            label->text());
    const int lines = text.height() / metrics.lineSpacing();
    // Ensures that at least one case really wraps, so that the clicks below also reach a second
    // line.
    if (c.button == IDC_USE_MARGIN) {
      EXPECT_EQ(lines, 2);
    }
    for (int line = 0; line < lines; ++line) {
      // Near the left edge, in the middle and near the right edge of the text.
      for (int x : {1, text.width() / 2, text.width() - 2}) {
        SCOPED_TRACE("line " + std::to_string(line) + " x " + std::to_string(x));
        // A radio that is already checked does not change when clicked, so the other one is chosen
        // first. The check box needs no such step because every click flips it.
        if (c.button == IDC_KEEP_PACE)
          QTest::mouseClick(Widget<QRadioButton>(IDC_PRICE_HIGH), Qt::LeftButton);
        const bool before = box->isChecked();
        const QPoint at(x, text.top() + line * metrics.lineSpacing() + metrics.height() / 2);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_NE(box->isChecked(), before);
        // Widget, settings and grid are compared after every click, so a box that changes its look
        // without telling the dialog fails here.
        const CalculatorSettings& s = dlg.GetSettings();
        EXPECT_EQ(s.m_useMargin, Widget<QCheckBox>(IDC_USE_MARGIN)->isChecked());
        EXPECT_EQ(s.m_sellAtHigh, Widget<QRadioButton>(IDC_PRICE_HIGH)->isChecked());
        EXPECT_EQ(ShownGrid(), ModelGrid(s)) << "the click recalculated";
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelClickTest, ::testing::ValuesIn(kLabelClicks),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A text is whole on the screen: a label's in its box, an edit's from its
// first character to its caret at the end, with nothing scrolled away.
bool ShowsWhole(const QLabel& label) {
  // Measures with the label's present font, so a figure that was made smaller to fit counts as
  // whole. It assumes a single line.
  return QFontMetrics(label.font()).horizontalAdvance(label.text()) <= label.contentsRect().width();
}

// Leaves the caret at the end and drops any selection, so a caller that wants to replace the text
// afterwards has to select it again.
bool ShowsWhole(QLineEdit& edit) {
  edit.setCursorPosition(static_cast<int>(edit.text().size()));
  edit.grab();  // QLineEdit scrolls to its caret as it paints
  const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const int advance = QFontMetrics(edit.font()).horizontalAdvance(edit.text());
  const int caretX = caret.left() + caret.width() / 2;  // the rectangle is wider
  // The caret stands after the last character, so its position less the text's width is where the
  // first one starts. A caret at 84 after 80 pixels of text gives 4, all in view; a caret at 70
  // gives -10, which means the start has scrolled out.
  return caretX - advance >= 0 && caretX < edit.width();
}

// A label's access key mark is no character of what it shows: measured
// without it, every label of the calculator over 1871-2026 shows whole in
// the dialog's own font, as the template's boxes are made for.
TEST_F(CalculatorWindowTest, EveryLabelOver1871To2026ShowsWholeInTheDialogsFont) {
  Run([&] {
    const QFont full = host.WidgetOf(host.ActiveDialog())->font();
    int keyed = 0;
    for (QLabel* label : host.WidgetOf(host.ActiveDialog())->findChildren<QLabel*>()) {
      if (!label->isVisible() || !label->buddy()) continue;
      SCOPED_TRACE(label->text().toStdString());
      ++keyed;
      EXPECT_EQ(label->font(), full);
      EXPECT_EQ(wnd::qt::ShownText(*label), label->text());
    }
    EXPECT_GT(keyed, 5);
  });
}

TEST_F(CalculatorWindowTest, AtFundsOfTenToTheNinthEveryFigureShowsWholeAtALegibleSize) {
  Run([&] {
    QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
    QTest::keyClicks(funds, "1000000000");
    ASSERT_EQ(dlg.GetSettings().m_initialFunds, 1e9);
    const Grid expected = ModelGrid(StartingPlan(1e9, 5, 5e7));
    ASSERT_EQ(ShownGrid(), expected);
    const QFont full = host.WidgetOf(host.ActiveDialog())->font();
    int shrunk = 0;
    for (int i = 0; i < kCellCount; ++i) {
      auto* cell = Widget<QLabel>(kResultCellIds[i]);
      SCOPED_TRACE(expected[i]);
      EXPECT_TRUE(ShowsWhole(*cell));
      EXPECT_EQ(cell->font().family(), full.family());
      if (QFontMetrics(full).horizontalAdvance(cell->text()) > cell->contentsRect().width()) {
        ++shrunk;
        EXPECT_LT(QFontInfo(cell->font()).pixelSize(), QFontInfo(full).pixelSize());
        EXPECT_GE(QFontInfo(cell->font()).pixelSize(), wnd::kSmallestTextPixels);
        EXPECT_EQ(cell->toolTip(), cell->text());
      } else {
        EXPECT_EQ(cell->font(), full);
        EXPECT_TRUE(cell->toolTip().isEmpty());
      }
    }
    EXPECT_GT(shrunk, 0);
    // The field's own text shrinks as well, to a legible size.
    funds->selectAll();
    QTest::keyClicks(funds, "1000000000000000");
    EXPECT_TRUE(ShowsWhole(*funds));
    EXPECT_LT(QFontInfo(funds->font()).pixelSize(), QFontInfo(full).pixelSize());
    EXPECT_GE(QFontInfo(funds->font()).pixelSize(), wnd::kSmallestTextPixels);
    EXPECT_TRUE(funds->toolTip().startsWith(funds->text()));

    // Back to small funds: every cell at full size again, no tooltips.
    funds->selectAll();
    QTest::keyClicks(funds, "1000");
    for (int id : kResultCellIds) {
      EXPECT_EQ(Widget<QLabel>(id)->font(), full);
      EXPECT_TRUE(Widget<QLabel>(id)->toolTip().isEmpty());
    }
    EXPECT_EQ(funds->font(), full);
  });
}

// Funds of 10^15 and of 10^150 give figures that no legible size holds
// (a smaller one would shrink them to 4 to 6 pixels): they are cut where
// the cut shows, keeping the sign and the last digits.
TEST_F(CalculatorWindowTest, AFigureTooLongForAnyLegibleSizeShowsItIsCut) {
  Run([&] {
    for (const char* fundsText : {"1000000000000000", "1e150"}) {
      SCOPED_TRACE(fundsText);
      QLineEdit* funds = Edit(IDC_INITIAL_FUNDS);
      funds->selectAll();
      QTest::keyClicks(funds, fundsText);
      ASSERT_EQ(dlg.GetSettings().m_initialFunds, std::stod(fundsText));
      const QFont full = host.WidgetOf(host.ActiveDialog())->font();
      int elided = 0;
      for (int id : kResultCellIds) {
        auto* cell = Widget<QLabel>(id);
        const QString text = cell->text();
        const QString shown = wnd::qt::ShownText(*cell);
        SCOPED_TRACE(text.toStdString() + " shown as " + shown.toStdString());
        EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(shown),
                  cell->contentsRect().width());
        if (shown == text) continue;
        ++elided;
        EXPECT_EQ(cell->font(), full);
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_EQ(shown.left(2), text.left(2));  // "$-" or "$1"
        EXPECT_EQ(shown.back(), text.back());
        EXPECT_EQ(cell->toolTip(), text);
      }
      EXPECT_GT(elided, 0);
    }
  });
}

// A history file's long name, in any script, is elided in its middle in
// the history choice, where both its start and its ending stay; the
// tooltip gives the file's whole path.
TEST_F(CalculatorWindowTest, ALongHistoryFileNameIsElidedInTheMiddleWithItsPathInTheTip) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kestrum_name_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string name = "M\u00fcller \u2013 Shiller monthly, cleaned up (final v2).csv";
  const fs::path file = dir / fs::path(std::u8string(name.begin(), name.end()));
  {
    std::ofstream out(file, std::ios::binary);
    out << "year,price,dividend,cpi,rate\n";
    for (int year = 1950; year < 1963; ++year) out << year << ",10.5,0.25,100,4.5\n";
  }
  Run([&] {
    ASSERT_TRUE(dlg.OpenHistoryFile(file.string()));
    auto* choice = Widget<QRadioButton>(IDC_HISTORY_FILE);
    ASSERT_TRUE(choice->isVisible());
    const QString whole = QString::fromStdString(name);
    const QString shown = choice->text();
    SCOPED_TRACE(shown.toStdString());
    ASSERT_TRUE(shown.contains(QChar(0x2026)));
    const QStringList ends = shown.split(QChar(0x2026));
    EXPECT_TRUE(whole.startsWith(ends[0]) && ends[0].size() >= 3);
    EXPECT_TRUE(whole.endsWith(ends[1]) && ends[1].size() >= 3);
    QStyleOptionButton option;
    option.initFrom(choice);
    EXPECT_LE(
        QFontMetrics(choice->font()).horizontalAdvance(shown),
        choice->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, choice).width());
    EXPECT_TRUE(choice->toolTip().startsWith(QString::fromStdString(file.string()) + "\n\n"))
        << choice->toolTip().toStdString();
  });
  fs::remove_all(dir);
}

TEST_F(CalculatorWindowTest, APremiumOfTwoDigitsShowsWhole) {
  Run([&] {
    QLineEdit* premium = Edit(IDC_MARGIN_PREMIUM);
    EmptyAndFocus(premium);
    QTest::keyClicks(premium, "12.75%");
    // Exact comparison is sound here because 12.75 has an exact binary value.
    EXPECT_EQ(dlg.GetSettings().m_marginPremium, 12.75);
    EXPECT_EQ(Shown(IDC_MARGIN_PREMIUM), "12.75%");
    EXPECT_TRUE(ShowsWhole(*premium));
    // The whole text, then the field's own tip.
    const QString ownTip = QString::fromStdString(
        wnd::GetToolTipText(wnd::GetDlgItem(host.ActiveDialog(), IDC_MARGIN_PREMIUM)));
    EXPECT_FALSE(ownTip.isEmpty());
    // The text is too wide for the field at full size, so it goes in front of the tip with an
    // empty line between them. The field's own tip is added to, not replaced.
    EXPECT_EQ(premium->toolTip(), QStringLiteral("12.75%\n\n") + ownTip);
    EmptyAndFocus(premium);
    QTest::keyClicks(premium, "2");
    // The short text fits again, so its copy leaves the tooltip and only the field's own tip
    // remains.
    EXPECT_EQ(premium->toolTip(), ownTip);
  });
}

}  // namespace
}  // namespace kestrum::testing
