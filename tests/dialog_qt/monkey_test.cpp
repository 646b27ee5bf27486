// A monkey in the real window: a long random stream of keystrokes, pastes
// and clicks on every control and on the grid, sent as real events to the
// calculator's Qt widgets (offscreen and on X). The same acts drive the windowless
// calculator beside it, and after every event what the window shows must
// agree with it: the six fields' texts, the boxes and radios, the stored
// values (funds, rate and expenses still tied), every cell of the grid as
// the model formats it, every cell's text whole in its box, every field
// showing the value in use or marked as refused (a person's text is read
// whole or not at all, digit groups, "$" and "%" too), and the window still
// open. Both start as the window does, with the funds' Lock ticked.
//
// It runs for KESTRUM_MONKEY_SECONDS seconds (20 unless set), or until it
// has run KESTRUM_MONKEY_EVENTS events where that is set, from a seed that
// it prints and KESTRUM_MONKEY_SEED replays, and prints how many events it
// ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "model/field_harness.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/dialog/field_controls.h"
#include "tests/wnd_qt/qt_modal.h"
#include "wnd/qt/fitted_text.h"

namespace kestrum::testing {
namespace {

using wnd::HWND;

// A box of the window and the windowless calculator's state and click for it.
struct BoxControl {
  int id;
  bool (*checked)(const FieldHarness&);
  void (*click)(FieldHarness&);
};

const BoxControl kBoxes[] = {
    {IDC_LOCK_FUNDS, [](const FieldHarness& h) { return h.IsFundsLocked(); },
     [](FieldHarness& h) { h.ClickLockFunds(); }},
    {IDC_LOCK_RATE, [](const FieldHarness& h) { return h.IsRateLocked(); },
     [](FieldHarness& h) { h.ClickLockRate(); }},
    {IDC_LOCK_EXPENSES, [](const FieldHarness& h) { return h.IsExpensesLocked(); },
     [](FieldHarness& h) { h.ClickLockExpenses(); }},
    {IDC_USE_MARGIN, [](const FieldHarness& h) { return h.IsUseMarginChecked(); },
     [](FieldHarness& h) { h.ClickUseMargin(); }},
    {IDC_REPLENISH_BONDS, [](const FieldHarness& h) { return h.IsReplenishBondsChecked(); },
     [](FieldHarness& h) { h.ClickReplenishBonds(); }},
    {IDC_REPAY_MARGIN, [](const FieldHarness& h) { return h.IsRepayMarginChecked(); },
     [](FieldHarness& h) { h.ClickRepayMargin(); }},
    {IDC_PRICE_HIGH, [](const FieldHarness& h) { return h.IsPriceHighChecked(); },
     [](FieldHarness& h) { h.ClickPriceHigh(); }},
    {IDC_KEEP_PACE, [](const FieldHarness& h) { return h.IsKeepPaceChecked(); },
     [](FieldHarness& h) { h.ClickKeepPace(); }},
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameSettings(const CalculatorSettings& a, const CalculatorSettings& b) {
  return SameBits(a.m_initialFunds, b.m_initialFunds) &&
         SameBits(a.m_withdrawalRate, b.m_withdrawalRate) &&
         SameBits(a.m_annualExpenses, b.m_annualExpenses) &&
         SameBits(a.m_bondYears, b.m_bondYears) && SameBits(a.m_marginPremium, b.m_marginPremium) &&
         a.m_useMargin == b.m_useMargin && a.m_earliestYear == b.m_earliestYear &&
         a.m_sellAtHigh == b.m_sellAtHigh;
}

// A cell shows its text whole, or, when no legible size holds it, elided
// where the cut shows, with the whole text in its tooltip.
bool ShowsItsText(const QLabel& cell) {
  const QString shown = wnd::qt::ShownText(cell);
  const bool fits =
      QFontMetrics(cell.font()).horizontalAdvance(shown) <= cell.contentsRect().width();
  if (shown == cell.text()) return fits;
  return fits && shown.contains(QChar(0x2026)) && cell.toolTip().startsWith(cell.text());
}

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

class Monkey {
 public:
  Monkey(wnd::qt::CQtWindowHost& host, const CCalculatorDlg& dlg, unsigned seed)
      : m_host(host), m_dlg(dlg), m_random(seed) {}

  // Runs until the time is up or a check fails; returns the events run.
  long Run(HWND hDlg, std::chrono::seconds budget, long eventLimit) {
    m_hDlg = hDlg;
    m_window = m_host.WidgetOf(hDlg);
    m_model.StartUp();
    // The user's edits reach the windowless calculator as the window's own
    // handlers have taken them.
    for (const FieldControl& f : kFieldControls) {
      QObject::connect(Edit(f.id), &QLineEdit::textEdited, Edit(f.id),
                       [this, f](const QString& text) {
                         m_model.TypeText(f.field, text.toLatin1().toStdString());
                       });
    }
    for (const auto& child : hDlg->children) m_controls.push_back(m_host.WidgetOf(child.get()));
    m_what = "start-up";
    if (!Check()) return 0;
    const auto end = std::chrono::steady_clock::now() + budget;
    long events = 0;
    while (std::chrono::steady_clock::now() < end && events < eventLimit) {
      for (int i = 0; i < 50 && events < eventLimit; ++i) {
        Act();
        ++events;
        if (!Check()) return events;
      }
    }
    return events;
  }

 private:
  QLineEdit* Edit(int id) const {
    return qobject_cast<QLineEdit*>(m_host.WidgetOf(wnd::GetDlgItem(m_hDlg, id)));
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  QWidget* Focused() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : m_window;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers, const char* what) {
    m_what = what;
    QTest::keyClick(Focused(), key, modifiers);
  }

  std::string RandomText() {
    static const char* const kPieces[] = {
        "0",     "1",   "5",    "9",     "00",    "000000", ".",           ",",      "-",
        "+",     "e",   "E",    "e308",  "e-320", "$",      "%",           " ",      "x",
        "0x1p4", "inf", "nan",  "1871",  "1998",  "1999",   "99999999999", "1e15",   "2.675",
        "0.005", "\t",  ",000", "1,000", "$ ",    " %",     "1.000.000",   "40,000", "1,00"};
    std::string text;
    for (int n = Pick(6); n >= 0; --n) text += kPieces[Pick(static_cast<int>(std::size(kPieces)))];
    return text;
  }

  void Act() {
    static const char kTyped[] = "0123456789012345678901234567890.$%-+e ,x";
    const int roll = Pick(100);
    if (roll < 34) {
      const char c = kTyped[Pick(static_cast<int>(sizeof kTyped) - 1)];
      m_what = std::string("types ") + c;
      QTest::keyClicks(Focused(), QString(QChar::fromLatin1(c)));
    } else if (roll < 40) {
      Key(Pick(2) ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier, "deletes");
    } else if (roll < 47) {
      static const Qt::Key kCaret[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
      Key(kCaret[Pick(4)], Pick(3) ? Qt::NoModifier : Qt::ShiftModifier, "moves the caret");
    } else if (roll < 55) {
      Key(Qt::Key_Tab, Pick(3) ? Qt::NoModifier : Qt::ShiftModifier, "tabs");
    } else if (roll < 60) {
      static const Qt::Key kArrows[] = {Qt::Key_Up, Qt::Key_Down};
      Key(kArrows[Pick(2)], Qt::NoModifier, "presses an arrow");
    } else if (roll < 63) {
      // Space, and Enter and Esc, which must never end the program.
      static const Qt::Key kKeys[] = {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape};
      static const char* const kWhat[] = {"presses space", "presses space", "presses Enter",
                                          "presses Esc"};
      const int k = Pick(4);
      Key(kKeys[k], Qt::NoModifier, kWhat[k]);
    } else if (roll < 68) {
      static const Qt::Key kShortcuts[] = {Qt::Key_A, Qt::Key_Z, Qt::Key_Y, Qt::Key_X, Qt::Key_C};
      Key(kShortcuts[Pick(5)], Qt::ControlModifier, "a Ctrl shortcut");
    } else if (roll < 78) {
      const std::string text = RandomText();
      m_what = "pastes \"" + text + "\"";
      QApplication::clipboard()->setText(QString::fromLatin1(text.c_str()));
      if (Pick(2)) QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    } else {
      // Any control, the grid's cells and the labels too, anywhere on it.
      QWidget* target =
          roll < 98 ? m_controls[Pick(static_cast<int>(m_controls.size()))] : m_window;
      const QPoint at(Pick(std::max(1, target->width())), Pick(std::max(1, target->height())));
      const HWND hTarget = m_host.WindowOf(target);
      m_what = "clicks " + std::to_string(wnd::GetDlgCtrlID(hTarget)) + " \"" +
               (hTarget ? hTarget->text : std::string("the window")) + "\"";
      if (Pick(8) == 0) {
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
      } else {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
      }
    }
    // A box whose state changed was clicked (or reached by the keyboard):
    // the windowless calculator gets the same click.
    for (const BoxControl& box : kBoxes) {
      const auto* button =
          qobject_cast<QAbstractButton*>(m_host.WidgetOf(wnd::GetDlgItem(m_hDlg, box.id)));
      if (button->isChecked() != box.checked(m_model)) box.click(m_model);
    }
    // The grid must be the history the window shows as chosen.
    if (IsChecked(IDC_HISTORY_2026)) m_history = &History1871To2026();
    if (IsChecked(IDC_HISTORY_1998)) m_history = &History1871To1998();
    m_model.ClearLog();
  }

  // Fails the test with what happened and returns false on the first fault.
  bool Check() {
    SCOPED_TRACE("after the monkey " + m_what);
    if (m_host.ActiveDialog() != m_hDlg || !m_window->isVisible()) {
      ADD_FAILURE() << "the window is gone";
      return false;
    }
    bool ok = true;
    for (const FieldControl& f : kFieldControls) {
      const std::string shown = Edit(f.id)->text().toStdString();
      if (shown != m_model.Text(f.field)) {
        ADD_FAILURE() << "field " << f.id << " shows \"" << shown << "\", the model has \""
                      << m_model.Text(f.field) << "\"";
        ok = false;
      }
      const HWND hEdit = wnd::GetDlgItem(m_hDlg, f.id);
      if (shown != wnd::GetWindowText(hEdit)) {
        ADD_FAILURE() << "field " << f.id << " shows a text its window does not hold";
        ok = false;
      }
      // The screen shows the plan in use, or says it does not.
      const std::string& note = m_model.RefusalNote(f.field);
      const bool red = Edit(f.id)->palette().color(QPalette::Text).red() > 150;
      if (hEdit->refusalNote != note || red != !note.empty() ||
          !Edit(f.id)->toolTip().contains(QString::fromLatin1(note.c_str()))) {
        ADD_FAILURE() << "field " << f.id << " is marked \"" << hEdit->refusalNote
                      << "\", the model's mark is \"" << note << "\"";
        ok = false;
      }
      if (note.empty() && !ShowsValueInUse(m_dlg.GetSettings(), f.field, shown)) {
        ADD_FAILURE() << "field " << f.id << " shows \"" << shown
                      << "\", unmarked, which is not the value in use";
        ok = false;
      }
    }
    for (const BoxControl& box : kBoxes) {
      const HWND hBox = wnd::GetDlgItem(m_hDlg, box.id);
      const auto* button = qobject_cast<QAbstractButton*>(m_host.WidgetOf(hBox));
      if (button->isChecked() != (wnd::SendMessage(hBox, wnd::BM_GETCHECK) == wnd::BST_CHECKED)) {
        ADD_FAILURE() << "box " << box.id << " shows a state its window does not hold";
        ok = false;
      }
    }
    const CalculatorSettings& s = m_dlg.GetSettings();
    if (!SameSettings(s, m_model.Settings())) {
      ADD_FAILURE() << "stored values differ from the model's: funds " << s.m_initialFunds
                    << " rate " << s.m_withdrawalRate << " expenses " << s.m_annualExpenses;
      ok = false;
    }
    const double f = s.m_initialFunds;
    const double r = s.m_withdrawalRate;
    const double e = s.m_annualExpenses;
    if (!(std::isfinite(f) && f > 0 && std::isfinite(r) && r > 0 && std::isfinite(e) && e > 0)) {
      ADD_FAILURE() << "funds, rate or expenses not a positive finite number";
      ok = false;
    } else if (f >= 1e-290 && r >= 1e-290 && e >= 1e-290) {
      const long double tied = static_cast<long double>(f) * r / 100;
      if (std::fabs(static_cast<long double>(e) - tied) > 1e-13L * tied) {
        ADD_FAILURE() << "expenses no longer funds x rate / 100";
        ok = false;
      }
    }
    const bool replenish = m_model.IsReplenishBondsChecked();
    const bool repay = m_model.IsRepayMarginChecked();
    // In the dollars the window shows ("In start-year dollars").
    const GridFigures grid = SweepGridFigures(
        *m_history, s, replenish, repay, 0, nullptr,
        IsChecked(IDC_REAL_DOLLARS) ? GridDollars::StartYear : GridDollars::FinalYear);
    for (int k = 0; k < kHorizonCount && ok; ++k) {
      const ResultColumn column =
          FormatResultFigures(grid[static_cast<std::size_t>(k)], MoneyStyle::Grouped);
      for (int row = 0; row < kResultRowCount; ++row) {
        const auto* cell = qobject_cast<QLabel*>(
            m_host.WidgetOf(wnd::GetDlgItem(m_hDlg, kResultCellIds[k * kResultRowCount + row])));
        const std::string shown = cell->text().toStdString();
        if (shown != column[static_cast<std::size_t>(row)]) {
          ADD_FAILURE() << "cell " << k << "," << row << " shows \"" << shown << "\", the model \""
                        << column[static_cast<std::size_t>(row)] << "\"";
          ok = false;
        } else if (!ShowsItsText(*cell)) {
          ADD_FAILURE() << "cell " << k << "," << row << " cuts \"" << shown << "\" to \""
                        << wnd::qt::ShownText(*cell).toStdString() << "\"";
          ok = false;
        }
      }
    }
    return ok;
  }

  wnd::qt::CQtWindowHost& m_host;
  const CCalculatorDlg& m_dlg;
  std::mt19937 m_random;
  FieldHarness m_model;
  HWND m_hDlg = nullptr;
  QWidget* m_window = nullptr;
  bool IsChecked(int id) const {
    const auto* button =
        qobject_cast<QAbstractButton*>(m_host.WidgetOf(wnd::GetDlgItem(m_hDlg, id)));
    return button && button->isChecked();
  }

  std::vector<QWidget*> m_controls;
  std::string m_what;
  const MarketHistory* m_history = &*BuiltIn(kStartingHistory);
};

TEST(CalculatorMonkey, WhatTheWindowShowsAlwaysAgreesWithTheModel) {
  const int seconds = EnvInt("KESTRUM_MONKEY_SECONDS", 20);
  const long eventLimit = EnvInt("KESTRUM_MONKEY_EVENTS", 0) > 0
                              ? EnvInt("KESTRUM_MONKEY_EVENTS", 0)
                              : std::numeric_limits<long>::max();
  const auto seed = static_cast<unsigned>(
      EnvInt("KESTRUM_MONKEY_SEED", static_cast<int>(std::random_device{}() & 0x7FFFFFFF)));
  std::printf("monkey: seed %u (KESTRUM_MONKEY_SEED replays it), %d s\n", seed, seconds);

  wnd::qt::CQtWindowHost host;
  CCalculatorApp app;
  CCalculatorDlg dlg;
  app.m_pMainWnd = &dlg;  // as the application's InitInstance makes it
  long events = 0;
  // "Open history...", "Open plan..." and "Save plan..." open the desktop's
  // file dialog, modal, and "Safe rates..." a dialog of the calculator's
  // own: the monkey's hand closes each unanswered, and the plan stays as it
  // was.
  QTimer fileDialogCloser;
  QObject::connect(&fileDialogCloser, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    const HWND active = host.ActiveDialog();
    if (active && dlg.m_hWnd && active != dlg.m_hWnd) wnd::user::Close(active);
  });
  fileDialogCloser.start(20);
  const wnd::INT_PTR result = wnd::qt::testing::RunModal(
      dlg, host,
      [&](HWND hDlg, QWidget* window) {
        QApplication::setActiveWindow(window);
        Monkey monkey(host, dlg, seed);
        events = monkey.Run(hDlg, std::chrono::seconds(seconds), eventLimit);
        if (host.ActiveDialog()) window->close();
      },
      (seconds + 60) * 1000);
  std::printf("monkey: %ld events in the window\n", events);
  ::testing::Test::RecordProperty("events", std::to_string(events));
  EXPECT_EQ(result, wnd::IDCANCEL);
  EXPECT_GT(events, 0);
}

}  // namespace
}  // namespace kestrum::testing
