// The chart pane on real Qt widgets (offscreen and on an X display), driven by real mouse and
// key events: a click into a grid column charts that horizon, the pointer
// over a line shows its label, a click lists its path as the engine plays
// it, and every accepted edit redraws the chart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "chart/path_list.h"
#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "engine/path_simulation.h"
#include "engine/path_trace.h"
#include "engine/start_year_sweep.h"
#include "model/format_text.h"
#include "model/path_plan.h"
#include "model/plan_request.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/cli/cli_runner.h"
#include "tests/dialog_qt/calculator_window_fixture.h"
#include "tests/wnd_qt/qt_modal.h"
#include "wnd/accessibility.h"
#include "wnd/qt/list_view_widget.h"

namespace kestrum::testing {
namespace {

using wnd::HWND;
using wnd::qt::testing::RunModal;

class ChartPaneTest : public CalculatorWindowFixture {
 protected:
  CChartPane& Pane() const {
    return *static_cast<CChartPane*>(wnd::GetDlgItem(host.ActiveDialog(), IDC_CHART)->attached);
  }
  QWidget* PaneWidget() const { return Widget<QWidget>(IDC_CHART); }
  QTreeWidget* PathList() const { return Widget<QTreeWidget>(IDC_PATH_LIST); }
  // What the path list shows: its headings, then a row per year.
  std::vector<std::vector<std::string>> PathRows() const {
    std::vector<std::vector<std::string>> rows;
    QTreeWidget* list = PathList();
    std::vector<std::string> headings;
    for (int c = 0; c < list->columnCount(); ++c) {
      headings.push_back(list->headerItem()->text(c).toStdString());
    }
    rows.push_back(headings);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < list->columnCount(); ++c) {
        row.push_back(list->topLevelItem(r)->text(c).toStdString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::string PathCaption() const {
    const wnd::HWND list = wnd::GetDlgItem(host.ActiveDialog(), IDC_PATH_LIST);
    return wnd::GetNamingLabel(list) ? wnd::StripMnemonic(wnd::GetNamingLabel(list)->text)
                                     : std::string();
  }
  // The pane painted, so that its geometry is the one on the screen.
  chart::ChartLayout PaintedLayout() const {
    PaneWidget()->repaint();
    return Pane().Layout();
  }
  // Where the line whose end lies farthest from every other line's end
  // ends, so that the pointer there is on that line alone.
  QPoint LoneLineEnd(int& path) const {
    const chart::ChartPaths& paths = Pane().GetPaths();
    const chart::ChartLayout layout = PaintedLayout();
    double widest = -1;
    for (int i = 0; i < paths.PathCount(); ++i) {
      double nearest = 1e300;
      for (int j = 0; j < paths.PathCount(); ++j) {
        if (j == i) continue;
        nearest = std::min(nearest, std::fabs(layout.Y(paths.Shown(i, paths.horizon)) -
                                              layout.Y(paths.Shown(j, paths.horizon))));
      }
      if (nearest > widest) {
        widest = nearest;
        path = i;
      }
    }
    return QPoint(static_cast<int>(layout.X(paths.horizon)) - 1,
                  static_cast<int>(std::lround(layout.Y(paths.Shown(path, paths.horizon)))));
  }
  // The pointer moved over the pane: the mouse move Qt delivers to it.
  // (QTest::mouseMove moves the cursor, which the offscreen platform does
  // not turn into an event.)
  void HoverAt(QPoint point) const {
    QMouseEvent move(QEvent::MouseMove, point, PaneWidget()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(PaneWidget(), &move);
  }
  void ExpectThePicture(const QImage& image) const;
  // "Save image…" from the chart's menu, the name typed into the file
  // dialog (with the filter chosen, if any); the text of the message box
  // that follows, if one does.
  QString SaveThroughTheDialog(const QString& name, const QString& filter = QString()) const {
    QString message;
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) return;
        if (!filter.isEmpty()) files->selectNameFilter(filter);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        message = box->text();
        box->accept();
        dialogs.stop();
      }
    });
    dialogs.start(20);
    ChooseFromContextMenu(PaneWidget(), QPoint(40, 40), QStringLiteral("Save image\u2026"));
    dialogs.stop();
    return message;
  }

  // Once a menu shows, notes the texts it offers and chooses the item with
  // the text with the keyboard (Escape if it has none).
  static void ChooseOnceShown(const QString& item, std::vector<std::string>& offered) {
    QTimer::singleShot(0, [&offered, item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        offered.push_back(action->text().toStdString());
        if (action->text() == item) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
  }
  // The key pressed in the focused widget; once a menu shows, the item with
  // the text is chosen. Returns the texts the menu offered.
  std::vector<std::string> ChooseFromKeyboardMenu(QWidget* focus, Qt::Key key,
                                                  Qt::KeyboardModifiers modifiers,
                                                  const QString& item) const {
    std::vector<std::string> offered;
    ChooseOnceShown(item, offered);
    // A closed popup leaves no window active on the offscreen platform.
    QApplication::setActiveWindow(focus->window());
    focus->setFocus();
    QTest::keyClick(focus, key, modifiers);
    return offered;
  }
  // A right click on the widget; once its menu shows, the item with the
  // text is chosen with the keyboard. Returns the texts the menu offered.
  std::vector<std::string> ChooseFromContextMenu(QWidget* widget, QPoint at,
                                                 const QString& item) const {
    std::vector<std::string> offered;
    ChooseOnceShown(item, offered);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return offered;
  }
};

TEST_F(ChartPaneTest, OpensOnThirtyYearsBesideTheWholeDialog) {
  Run([&] {
    EXPECT_EQ(Pane().GetHorizon(), 30);
    EXPECT_TRUE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 2)->isChecked());
    const QWidget* window = host.WidgetOf(host.ActiveDialog());
    EXPECT_LE(window->width(), 1280);
    EXPECT_LE(window->height(), 800);
    // Right of the template's controls, as tall as they stand.
    const QRect pane = PaneWidget()->geometry();
    EXPECT_GT(pane.left(), Widget<QLabel>(IDC_RESULT_50_MIN)->geometry().right());
    EXPECT_GE(pane.height(), window->height() / 3);
    EXPECT_EQ(Pane().GetPaths().PathCount(), AdmissibleStartCount(History1871To1998(), 0, 30));
  });
}

// On the real widgets: the window opens at a size that fits 1024x768 with
// a frame and grows; the chart and the path list take the room, redrawn
// at once at their new size; it may be made smaller than it opens.
TEST_F(ChartPaneTest, TheWindowFitsASmallScreenAndTheChartGrowsWithIt) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    EXPECT_LE(window->width(), 1024 - 16);
    EXPECT_LE(window->height(), 768 - 40);
    EXPECT_LT(window->minimumWidth(), window->width());
    EXPECT_LT(window->minimumHeight(), window->height());
    EXPECT_GT(window->maximumWidth(), window->width());
    const QRect chart = PaneWidget()->geometry();
    const QRect list = PathList()->geometry();
    const QRect cell = Widget<QLabel>(IDC_RESULT_50_MIN)->geometry();
    window->resize(window->width() + 400, window->height() + 300);
    EXPECT_EQ(PaneWidget()->geometry(), chart.adjusted(0, 0, 400, 150));
    EXPECT_EQ(PathList()->geometry(), list.adjusted(0, 150, 400, 300));
    EXPECT_EQ(Widget<QLabel>(IDC_RESULT_50_MIN)->geometry(), cell);
    // The chart's layout is its new size's.
    EXPECT_EQ(PaintedLayout().Width(), chart.width() + 400);
  });
}

// However large the scale, the whole window lies on its screen, made
// smaller where the screen holds less, and every text of it shows whole: a
// label's in its box, a box's or button's beside its mark or in its frame.
// At 144 dpi on a 1366x768 screen (the test of that name) it opens at
// 1508x875 and must be made smaller.
TEST_F(ChartPaneTest, TheWholeWindowLiesOnItsScreenWithEveryTextWhole) {
  Run([&] {
    QWidget* window = host.WidgetOf(host.ActiveDialog());
    const QRect screen = window->screen()->availableGeometry();
    SCOPED_TRACE("at " + std::to_string(window->logicalDpiX()) + " dpi on " +
                 std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget->parentWidget() != window) continue;
      const QFontMetrics metrics(widget->font());
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) continue;
        const QRect box = label->contentsRect();
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, box.width(), 100000), flags, plain(label->text()));
        EXPECT_LE(needed.width(), box.width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), box.height() + 1) << label->text().toStdString();
        ++checked;
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty()) continue;
        // The room the style gives the text beside the mark or in the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement room =
            qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
            : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                  : QStyle::SE_PushButtonContents;
        const QRect text = button->style()->subElementRect(room, &option, button);
        EXPECT_LE(metrics.horizontalAdvance(plain(button->text())), text.width())
            << button->text().toStdString();
        ++checked;
      }
    }
    EXPECT_GT(checked, 40);
  });
}

TEST_F(ChartPaneTest, AClickInAGridColumnOrOnAHorizonButtonChartsThatHorizon) {
  Run([&] {
    QTest::mouseClick(Widget<QLabel>(IDC_RESULT_50_50), Qt::LeftButton);
    EXPECT_EQ(Pane().GetHorizon(), 50);
    EXPECT_EQ(Pane().GetPaths().PathCount(), AdmissibleStartCount(History1871To1998(), 0, 50));
    EXPECT_TRUE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 4)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 2)->isChecked());
    // The column's heading, a label without an ID, takes the click too.
    for (QLabel* label : host.WidgetOf(host.ActiveDialog())->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("10 years")) QTest::mouseClick(label, Qt::LeftButton);
    }
    EXPECT_EQ(Pane().GetHorizon(), 10);
    QTest::mouseClick(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 1), Qt::LeftButton);
    EXPECT_EQ(Pane().GetHorizon(), 20);
    EXPECT_TRUE(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 1)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(IDC_CHART_HORIZON_10)->isChecked());
  });
}

// A screen reader hears the chart in words, and hears them change with the
// horizon charted.
TEST_F(ChartPaneTest, ScreenReadersHearWhatTheChartShows) {
  Run([&] {
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(PaneWidget());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Graphic);
    const auto heard = [&] { return chart->text(QAccessible::Description).toStdString(); };
    EXPECT_EQ(heard(), chart::ChartDescription(Pane().GetPaths()));
    EXPECT_EQ(heard().rfind("30 years: ", 0), 0u) << heard();
    QTest::mouseClick(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 4), Qt::LeftButton);
    EXPECT_EQ(heard(), chart::ChartDescription(Pane().GetPaths()));
    EXPECT_EQ(heard().rfind("50 years: ", 0), 0u) << heard();
  });
}

TEST_F(ChartPaneTest, HoveringALineShowsItsLabelAndDrawsItBold) {
  Run([&] {
    int path = 0;
    const QPoint end = LoneLineEnd(path);
    const chart::ChartPaths& paths = Pane().GetPaths();
    const QImage before = PaneWidget()->grab().toImage();
    HoverAt(end);
    const int start = paths.StartYear(path);
    const std::string final = MoneyText(paths.FinalValue(path));
    const std::string last = std::to_string(start + 29);
    EXPECT_EQ(Pane().GetHoverText(), "Start " + std::to_string(start) + ": " + final +
                                         " at the end of " + last + ", final " + final +
                                         " at the end of " + last);
    const QImage after = PaneWidget()->grab().toImage();
    EXPECT_NE(before, after) << "the bold line and its label are on the screen";
    HoverAt(QPoint(2, 2));
    EXPECT_EQ(Pane().GetHoverText(), "");
  });
}

// Without a mouse: Tab from the start-year box reaches the chart, which
// shows its focus; Right makes the first start year's line bold with its
// text, Up the line ending next above; Enter lists that path, and Esc
// clears it with the window open.
TEST_F(ChartPaneTest, TheChartTakesTheFocusAndItsKeysDoWhatThePointerDoes) {
  Run([&] {
    const chart::ChartPaths& paths = Pane().GetPaths();
    Widget<QCheckBox>(IDC_REAL_DOLLARS)->setFocus();
    const QImage unfocused = PaneWidget()->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), PaneWidget());
    const QImage focused = PaneWidget()->grab().toImage();
    EXPECT_NE(focused, unfocused) << "the focus frame";
    QTest::keyClick(PaneWidget(), Qt::Key_Right);
    EXPECT_EQ(Pane().GetHoverText(), chart::PointText(paths, 0, 30));
    EXPECT_NE(PaneWidget()->grab().toImage(), focused) << "the bold line and its label";
    QTest::keyClick(PaneWidget(), Qt::Key_Up);
    const std::string text = Pane().GetHoverText();
    ASSERT_EQ(text.rfind("Start ", 0), 0u);
    const int start = std::stoi(text.substr(6, 4));
    EXPECT_GT(paths.Shown(start - paths.StartYear(0), 30), paths.Shown(0, 30));
    QTest::keyClick(PaneWidget(), Qt::Key_Return);
    EXPECT_EQ(Pane().GetSelectedStartYear(), start);
    EXPECT_EQ(PathRows().size(), 31u);
    EXPECT_EQ(PathCaption().rfind("Path: Start " + std::to_string(start) + " with ", 0), 0u);
    QTest::keyClick(PaneWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Pane().GetSelectedStartYear());
    EXPECT_EQ(PathRows().size(), 1u);
    EXPECT_EQ(Pane().GetHoverText(), "");
    EXPECT_NE(host.ActiveDialog(), nullptr) << "the window stays open";
  });
}

TEST_F(ChartPaneTest, AClickListsThePathAsTheEnginePlaysItAndAClickElsewhereClearsIt) {
  Run([&] {
    int path = 0;
    const QPoint end = LoneLineEnd(path);
    const int start = Pane().GetPaths().StartYear(path);
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, end);
    ASSERT_EQ(Pane().GetSelectedStartYear(), start);

    // A row per year under the headings; each year's net worth is the
    // engine's path of that many years, as kestrum-cli path prints it.
    const std::vector<std::vector<std::string>> rows = PathRows();
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Year", "Signal", "Stocks", "Bonds", "Margin debt",
                                                 "Next expenses", "Net worth"}));
    const CalculatorSettings& s = dlg.GetSettings();
    for (int k = 0; k < 30; ++k) {
      const double netWorth = SimulatePath(History1871To1998(), PathPlanOf(s, true, true),
                                           History1871To1998().YearToIndex(start),
                                           History1871To1998().YearToIndex(start) + k + 1);
      const std::vector<std::string>& row = rows[static_cast<std::size_t>(k) + 1];
      SCOPED_TRACE(row[0]);
      EXPECT_EQ(row[0], std::to_string(start + k));
      EXPECT_EQ(row[6], MoneyText(netWorth));
    }
    const chart::PathTable table =
        chart::PathListTable(History1871To1998(), s, true, true, start, 30, false);
    EXPECT_EQ(std::vector(rows.begin() + 1, rows.end()), table.rows);
    EXPECT_EQ(PathCaption(), "Path: " + table.caption);
    EXPECT_EQ(PathCaption().rfind(
                  "Path: Start " + std::to_string(start) + " with $1,000, 30 years: final ", 0),
              0u);

    // Outside every line: the selection and the list go, and the empty
    // list says what to do.
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(Pane().GetSelectedStartYear());
    EXPECT_EQ(PathRows().size(), 1u);
    EXPECT_EQ(PathCaption(), "Path of the selected start year");
  });
}

// kestrum-cli path's figures for the plan, start year and horizon, in
// start-year dollars when real: its text table's headings, then its CSV's
// rows.
std::vector<std::vector<std::string>> CliPath(const std::vector<std::string>& plan, int start,
                                              bool real) {
  std::vector<std::string> args = plan;
  args.insert(args.end(), {"path", "--start", std::to_string(start), "--horizon", "30"});
  if (real) args.push_back("--real");
  std::vector<std::vector<std::string>> rows;
  const cli_test::CliRun text = cli_test::RunCli(args);
  cli_test::ExpectSuccess(text);
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Year ", 0) != 0) continue;
    // The headings stand at least two spaces apart; a heading holds one.
    std::vector<std::string> headings;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const std::size_t end = line.find("  ", at);
      headings.push_back(line.substr(at, end == std::string::npos ? end : end - at));
      at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    rows.push_back(headings);
  }
  args.insert(args.end(), {"--format", "csv"});
  const cli_test::CliRun csv = cli_test::RunCli(args);
  cli_test::ExpectSuccess(csv);
  std::istringstream csvLines(csv.out);
  std::string line;
  std::getline(csvLines, line);  // its own headings
  while (std::getline(csvLines, line)) {
    std::vector<std::string> row;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

// A plan with other income and spending over 1871-2026 lists each year's
// income and the withdrawal it leaves after the signal: kestrum-cli path's
// figures for the same plan, in the list's money texts, in the grid's
// dollars and in start-year dollars; nine columns still show every text
// whole without scrolling sideways (at 150% too, in the suite's run at
// that scale). A plan without them, opened from a file, takes the two
// columns away again.
TEST_F(ChartPaneTest, ThePathListOfAPlanWithFlowsIsKestrumClisPathOver1871To2026) {
  const std::vector<std::pair<std::string, std::string>> options = {
      {"history", "2026"},
      {"funds", "1000000"},
      {"expenses", "40000"},
      {"spending", "15000,1-12,fixed,Mortgage"},
      {"income", "200000,15,fixed"}};
  PlanRequest request;
  std::vector<std::string> args;
  for (const auto& [name, value] : options) {
    SetPlanOption(request, name, value);
    args.insert(args.end(), {"--" + name, value});
  }
  const Plan plan = std::get<Plan>(ResolvePlan(request));
  dlg.SetStartHistory(plan.history);
  dlg.SetStartPlan({plan, StartingLocks()});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrum-path-list-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string plain = (folder / "plain.json").string();
  std::ofstream(plain) << R"({"plan": {"initialFunds": 1000000, "annualExpenses": 40000}})";
  Run([&] {
    int path = 0;
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, LoneLineEnd(path));
    const std::optional<std::int32_t> start = Pane().GetSelectedStartYear();
    ASSERT_TRUE(start);
    QTreeWidget* list = PathList();
    list->show();
    struct Case {
      const char* name;
      bool real;
      bool flows;
    };
    for (const Case& c : {Case{"flows in the grid's dollars", false, true},
                          Case{"flows in start-year dollars", true, true},
                          Case{"without flows in start-year dollars", true, false}}) {
      SCOPED_TRACE(c.name);
      if (c.real && !Pane().GetRealDollars()) {
        QTest::mouseClick(Widget<QCheckBox>(IDC_REAL_DOLLARS), Qt::LeftButton);
      }
      if (!c.flows) {
        EXPECT_EQ(ThroughTheFileDialog(IDC_OPEN_PLAN, plain), QString());
        args = {"--history", "2026", "--funds", "1000000", "--expenses", "40000"};
      }
      QApplication::processEvents();
      ASSERT_EQ(Pane().GetSelectedStartYear(), start);
      const std::vector<std::vector<std::string>> rows = PathRows();
      const std::vector<std::vector<std::string>> cli = CliPath(args, *start, c.real);
      const std::size_t columns = c.flows ? 9 : 7;
      ASSERT_EQ(rows.size(), 31u);
      ASSERT_EQ(cli.size(), rows.size());
      EXPECT_EQ(rows[0], cli[0]);
      const std::string unit = c.real ? " (" + std::to_string(*start) + " $)" : "";
      EXPECT_EQ(rows[0][2], c.flows ? "Income" + unit : "Stocks" + unit);
      for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r][0]);
        ASSERT_EQ(rows[r].size(), columns);
        ASSERT_EQ(cli[r].size(), columns);
        EXPECT_EQ(rows[r][0], cli[r][0]);
        EXPECT_EQ(rows[r][1], cli[r][1]);
        for (std::size_t k = 2; k < columns; ++k) {
          EXPECT_EQ(rows[r][k], MoneyText(std::stod(cli[r][k]))) << rows[0][k];
        }
      }
      if (c.flows) {
        // The mortgage alone in the first year; the inheritance pays the
        // fifteenth and buys stocks with the rest.
        EXPECT_EQ(rows[1][2], MoneyText(-15000));
        EXPECT_EQ(rows[15][3].rfind("$-", 0), 0u) << rows[15][3];
      }

      const QFontMetrics metrics(list->font());
      for (int k = 0; k < list->columnCount(); ++k) {
        int widest = metrics.horizontalAdvance(list->headerItem()->text(k));
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
          widest = std::max(widest, metrics.horizontalAdvance(list->topLevelItem(r)->text(k)));
        }
        // The text and the item's own margins.
        EXPECT_LE(widest + 8, list->columnWidth(k)) << list->headerItem()->text(k).toStdString();
      }
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "no scrolling sideways";
      // A picture to look at, in the test's folder, by dollars and scale.
      const int percent = static_cast<int>(std::lround(list->devicePixelRatioF() * 100));
      if (c.flows) {
        EXPECT_TRUE(list->window()->grab().save(QStringLiteral("path-list-flows-%1-%2.png")
                                                    .arg(c.real ? "real" : "nominal")
                                                    .arg(percent)));
      }
    }
  });
  std::filesystem::remove_all(folder);
}

// "Copy path" from the list's menu, by a right click or the keyboard's
// menu keys, and Ctrl+C in the list: the listed path on the clipboard as
// tab-separated plain numbers under the list's headings.
TEST_F(ChartPaneTest, ThePathListCopiesItsPathByItsMenuOrCtrlC) {
  Run([&] {
    int path = 0;
    const QPoint end = LoneLineEnd(path);
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, end);
    ASSERT_TRUE(Pane().GetSelectedStartYear());
    const chart::ChartPaths& paths = Pane().GetPaths();
    const auto copied = [] { return QApplication::clipboard()->text().toStdString(); };
    const auto expectThePath = [&](const std::string& how) {
      SCOPED_TRACE(how);
      const std::string text = copied();
      std::istringstream lines(text);
      std::string line;
      std::getline(lines, line);
      EXPECT_EQ(line, "Year\tSignal\tStocks\tBonds\tMargin debt\tNext expenses\tNet worth");
      int rows = 0;
      std::string last;
      while (std::getline(lines, line)) {
        ++rows;
        last = line;
      }
      EXPECT_EQ(rows, 30);
      const std::string netWorth = last.substr(last.rfind('\t') + 1);
      EXPECT_EQ(netWorth.find('$'), std::string::npos) << netWorth;
      EXPECT_EQ(std::strtod(netWorth.c_str(), nullptr), paths.FinalValue(path)) << netWorth;
      QApplication::clipboard()->clear();
    };
    QApplication::clipboard()->clear();
    const QPoint inside = PathList()->geometry().center() - PathList()->geometry().topLeft();
    EXPECT_EQ(ChooseFromContextMenu(PathList()->viewport(), inside, QStringLiteral("Copy path")),
              (std::vector<std::string>{"Copy path"}));
    expectThePath("a right click");
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
      EXPECT_EQ(ChooseFromKeyboardMenu(PathList(), key, modifiers, QStringLiteral("Copy path")),
                (std::vector<std::string>{"Copy path"}));
      expectThePath("the keyboard's menu");
    }
    PathList()->setFocus();
    QTest::keyClick(PathList(), Qt::Key_C, Qt::ControlModifier);
    expectThePath("Ctrl+C");
  });
}

// The list of a path as a person reads it at 96 dpi, and at 150% when
// the suite runs with QT_FONT_DPI=144 on a display (Qt then draws each
// pixel of the layout as 1.5 of the screen's): every column whole without
// scrolling sideways, figures right-aligned, a header that stays as the
// rows scroll, eight rows or more in view, and before any click a text
// that says what to do.
TEST_F(ChartPaneTest, ThePathListShowsEveryColumnWholeUnderAHeaderThatStays) {
  Run([&] {
    QTreeWidget* list = PathList();
    SCOPED_TRACE("at a scale of " + std::to_string(list->devicePixelRatioF()));
    EXPECT_NE(dynamic_cast<wnd::qt::CListViewWidget*>(list), nullptr);
    EXPECT_EQ(static_cast<wnd::qt::CListViewWidget*>(list)->EmptyText(),
              QStringLiteral("Click a line in the chart to list its years"));
    const QImage empty = list->viewport()->grab().toImage();
    bool drawn = false;  // the empty text is on the screen
    for (int y = 0; y < empty.height() && !drawn; ++y) {
      for (int x = 0; x < empty.width() && !drawn; ++x) {
        drawn = empty.pixelColor(x, y) != empty.pixelColor(0, 0);
      }
    }
    EXPECT_TRUE(drawn);

    // The widest figures of a large plan: funds of 800,000 over 50 years.
    QLineEdit* funds = qobject_cast<QLineEdit*>(
        host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), IDC_INITIAL_FUNDS)));
    funds->setFocus();
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(funds, "800000");
    QTest::mouseClick(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 4), Qt::LeftButton);
    int path = 0;
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, LoneLineEnd(path));
    ASSERT_TRUE(Pane().GetSelectedStartYear());
    list->show();
    QApplication::processEvents();
    ASSERT_EQ(list->topLevelItemCount(), 50);

    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "no scrolling sideways";
    int columnsWidth = 0;
    for (int c = 0; c < list->columnCount(); ++c) columnsWidth += list->columnWidth(c);
    EXPECT_LE(columnsWidth, list->viewport()->width());
    const QFontMetrics metrics(list->font());
    for (int c = 0; c < list->columnCount(); ++c) {
      SCOPED_TRACE(c);
      int widest = metrics.horizontalAdvance(list->headerItem()->text(c));
      for (int r = 0; r < list->topLevelItemCount(); ++r) {
        widest = std::max(widest, metrics.horizontalAdvance(list->topLevelItem(r)->text(c)));
      }
      // The text and the item's own margins.
      EXPECT_LE(widest + 8, list->columnWidth(c));
      const Qt::Alignment align = Qt::Alignment(list->topLevelItem(0)->textAlignment(c));
      EXPECT_EQ(bool(align & Qt::AlignRight), c >= 2);
    }
    const int rowHeight = list->visualItemRect(list->topLevelItem(0)).height();
    EXPECT_GE(list->viewport()->height() / rowHeight, 8);

    const QPoint header = list->header()->mapTo(list, QPoint(0, 0));
    list->scrollToItem(list->topLevelItem(49));
    QApplication::processEvents();
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->header()->isVisible());
    EXPECT_EQ(list->header()->mapTo(list, QPoint(0, 0)), header);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "nor with the vertical scroll bar";
    // The pane grew below the template's controls; they stayed where they are.
    EXPECT_GT(list->geometry().top(), Widget<QLabel>(IDC_RESULT_50_MIN)->geometry().bottom());
  });
}

// In start-year dollars the list shows the chart's dollars, says so in
// its headings and caption, and the pointer's text over any year of the
// line gives the list's figure for that year.
TEST_F(ChartPaneTest, InStartYearDollarsTheListAndThePointerTextAgree) {
  Run([&] {
    QTest::mouseClick(Widget<QCheckBox>(IDC_REAL_DOLLARS), Qt::LeftButton);
    ASSERT_TRUE(Pane().GetRealDollars());
    int path = 0;
    QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, LoneLineEnd(path));
    const int start = Pane().GetPaths().StartYear(path);
    const std::vector<std::vector<std::string>> rows = PathRows();
    ASSERT_EQ(rows.size(), 31u);
    const std::string unit = " (" + std::to_string(start) + " $)";
    EXPECT_EQ(rows[0][6], "Net worth" + unit);
    EXPECT_EQ(rows[0][2], "Stocks" + unit);
    EXPECT_NE(PathCaption().find(", in " + std::to_string(start) + " dollars"), std::string::npos);
    const chart::ChartPaths& paths = Pane().GetPaths();
    for (int k = 1; k <= 30; ++k) {
      const std::string point = chart::PointText(paths, path, k);
      const std::string& listed = rows[static_cast<std::size_t>(k)][6];
      SCOPED_TRACE(point);
      EXPECT_EQ(point.rfind("Start " + std::to_string(start) + ": " + listed + " at the end of " +
                                rows[static_cast<std::size_t>(k)][0] + ",",
                            0),
                0u);
      EXPECT_EQ(listed, MoneyText(paths.Shown(path, k)));
    }
    // Back in the grid's dollars: the chart's final figures again.
    QTest::mouseClick(Widget<QCheckBox>(IDC_REAL_DOLLARS), Qt::LeftButton);
    EXPECT_EQ(PathRows()[30][6], MoneyText(Pane().GetPaths().FinalValue(path)));
    EXPECT_EQ(PathRows()[0][6], "Net worth");
  });
}

TEST_F(ChartPaneTest, EveryAcceptedEditRedrawsTheChartAndAnIgnoredOneNothing) {
  Run([&] {
    QLineEdit* funds = qobject_cast<QLineEdit*>(
        host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), IDC_INITIAL_FUNDS)));
    funds->setFocus();
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(funds, "700");
    const CalculatorSettings s = dlg.GetSettings();
    ASSERT_EQ(s.m_initialFunds, 700);
    std::vector<PathOutcome> outcomes;
    SweepStartYears(History1871To1998(), PathPlanOf(s, true, true), 0, 30, outcomes);
    const chart::ChartPaths& paths = Pane().GetPaths();
    ASSERT_EQ(static_cast<std::size_t>(paths.PathCount()), outcomes.size());
    for (const PathOutcome& o : outcomes) {
      EXPECT_EQ(paths.FinalValue(o.startYear - paths.nominal.firstStartYear), o.finalValue);
    }
    const std::vector<double> shown = paths.shown;
    QTest::keyClicks(funds, "x");  // "700x" reads as 700: accepted, the same plan
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(funds, "$");  // ignored: nothing changes
    EXPECT_EQ(Pane().GetPaths().shown, shown);
  });
}

TEST_F(ChartPaneTest, CopyResultsPutsTheGridOnTheClipboardAsTabSeparatedText) {
  Run([&] {
    QApplication::clipboard()->clear();
    const std::vector<std::string> offered = ChooseFromContextMenu(
        Widget<QLabel>(IDC_RESULT_20_75), QPoint(3, 3), QStringLiteral("Copy results"));
    EXPECT_EQ(offered, std::vector<std::string>{"Copy results"});
    // The plan first, in kestrum-cli's words, then the grid in plain
    // numbers a spreadsheet computes with: each the figure the grid shows.
    const std::string copied = QApplication::clipboard()->text().toStdString();
    std::istringstream lines(copied);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, PlanLine(dlg.GetPlan()));
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "Final net worth in dollars of each path's last year");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "\t10 years\t20 years\t30 years\t40 years\t50 years");
    int rows = 0;
    for (; std::getline(lines, line); ++rows) {
      SCOPED_TRACE(line);
      std::istringstream cells(line);
      std::string cell;
      ASSERT_TRUE(std::getline(cells, cell, '\t'));
      EXPECT_EQ(cell, kResultRowLabels[rows]);
      for (int k = 0; k < kHorizonCount; ++k) {
        ASSERT_TRUE(std::getline(cells, cell, '\t'));
        char* end = nullptr;
        const double number = std::strtod(cell.c_str(), &end);
        EXPECT_EQ(*end, '\0') << "a plain number: " << cell;
        const std::string shown =
            Widget<QLabel>(kResultCellIds[k * kResultRowCount + rows])->text().toStdString();
        EXPECT_EQ(rows == 0 ? FormatText("%i%%", static_cast<int>(number)) : MoneyText(number),
                  shown);
      }
    }
    EXPECT_EQ(rows, kResultRowCount);
  });
}

TEST_F(ChartPaneTest, CopyImagePutsThePaneOnTheClipboard) {
  Run([&] {
    QApplication::clipboard()->clear();
    const std::vector<std::string> offered =
        ChooseFromContextMenu(PaneWidget(), QPoint(40, 40), QStringLiteral("Copy image"));
    EXPECT_EQ(offered, (std::vector<std::string>{"Copy image", "Save image\xE2\x80\xA6"}));
    ExpectThePicture(QApplication::clipboard()->image());
  });
}

// What "Copy image" and "Save image..." give: the pane's picture at twice
// the screen's pixels, with the plan's lines under the chart in a band of
// its own that holds text.
void ExpectChartPicture(const QImage& image, const QWidget* pane) {
  const double scale = 2 * pane->devicePixelRatio();
  EXPECT_EQ(image.width(), qRound(pane->width() * scale));
  const int chart = qRound(pane->height() * scale);
  ASSERT_GT(image.height(), chart + 10);
  int dark = 0;
  for (int y = chart; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, y).lightness() < 100;
  }
  EXPECT_GT(dark, 100) << "the plan's words under the chart";
}

void ChartPaneTest::ExpectThePicture(const QImage& image) const {
  ExpectChartPicture(image, PaneWidget());
}

TEST_F(ChartPaneTest, SaveImageWritesSvgOrPngByTheNamesEnding) {
  Run([&] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kestrum_pane_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    QTest::mouseClick(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 3), Qt::LeftButton);

    const std::string svg = Pane().SaveImage((dir / "paths.SVG").string());
    ASSERT_EQ(svg, (dir / "paths.SVG").string());
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    QXmlStreamReader xml(QString::fromStdString(text.str()));
    int lines = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() &&
          xml.attributes().value("class").toString().startsWith(QStringLiteral("path "))) {
        ++lines;
      }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(lines, AdmissibleStartCount(History1871To1998(), 0, 40));

    // PNG by its ending, or when the name has no known ending.
    for (const char* name : {"paths.png", "paths"}) {
      SCOPED_TRACE(name);
      const std::string png = Pane().SaveImage((dir / name).string());
      ASSERT_FALSE(png.empty());
      EXPECT_EQ(png.substr(png.size() - 4), ".png");
      ExpectThePicture(QImage(QString::fromStdString(png)));
    }
    EXPECT_EQ(Pane().SaveImage((dir / "missing" / "paths.svg").string()), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "no half-written file is left";
    }
    std::filesystem::remove_all(dir);
  });
}

TEST_F(ChartPaneTest, SaveImageKeepsALinkTheModeAndOtherFiles) {
  Run([&] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestrum_pane_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "real.png") << "the old picture";
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "real.png", mode);
    fs::create_symlink("real.png", dir / "link.png");
    std::ofstream(dir / "link.png.part") << "not ours";

    EXPECT_EQ(Pane().SaveImage((dir / "link.png").string()), (dir / "link.png").string());
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    ExpectThePicture(QImage(QString::fromStdString((dir / "real.png").string()), "PNG"));
    EXPECT_EQ(fs::status(dir / "real.png").permissions(), mode);
    std::ifstream part(dir / "link.png.part");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part), {}), "not ours");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.png", "link.png.part", "real.png"}));
    fs::remove_all(dir);
  });
}

TEST_F(ChartPaneTest, AFailedSaveImageSaysWhy) {
  Run([&] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestrum_pane_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / u8"M\u00fcller");
    const std::u8string chosen = (dir / u8"M\u00fcller" / "missing" / "paths.svg").u8string();
    const QString name = QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    const QString message = SaveThroughTheDialog(name);
    EXPECT_EQ(message, QStringLiteral("The chart could not be saved as \"") + name +
                           QStringLiteral("\": No such file or directory."));
    EXPECT_FALSE(fs::exists(dir / u8"M\u00fcller" / "missing"));
    fs::remove_all(dir);
  });
}

// After a keystroke every start year's line is on the screen where the
// layout puts it, in its colour: each segment's first point is a pixel of
// a lasting or a failed line (another line may cross it), at 96 dpi and
// within a pixel at 150%.
TEST_F(ChartPaneTest, AfterAKeystrokeEveryLineIsOnTheScreenWhereTheLayoutPutsIt) {
  Run([&] {
    QLineEdit* funds = Widget<QLineEdit>(IDC_INITIAL_FUNDS);
    funds->setFocus();
    QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(funds, "1200");
    const chart::ChartPaths& paths = Pane().GetPaths();
    // The layout of the paint that drew the picture.
    const QImage image = PaneWidget()->grab().toImage();
    const chart::ChartLayout layout = Pane().Layout();
    const double scale = image.devicePixelRatio();
    const int reach = scale == 1.0 ? 0 : 1;
    const auto colour = [](bool failed) {
      const chart::Color c = chart::LineColor(failed, false);
      return QColor(c.r, c.g, c.b);
    };
    const auto onALine = [&](int x, int y) {
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const QColor c = image.pixelColor(x + dx, y + dy);
          if (c == colour(false) || c == colour(true)) return true;
        }
      }
      return false;
    };
    int points = 0, drawn = 0, failedPaths = 0;
    for (int i = 0; i < paths.PathCount(); ++i) {
      failedPaths += paths.Failed(i);
      const std::vector<chart::Point> line = layout.Line(i);
      for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        if (std::isnan(line[k].x) || std::isnan(line[k + 1].x)) continue;
        ++points;
        const auto device = [scale](double v) {
          return static_cast<int>(std::lround(static_cast<double>(std::lround(v)) * scale));
        };
        drawn += onALine(device(line[k].x), device(line[k].y));
      }
    }
    ASSERT_GT(failedPaths, 0);
    EXPECT_GT(points, 1000);
    // A legend's or title's letter may cover a point here and there.
    EXPECT_GE(drawn, points * 99 / 100) << drawn << " of " << points;
  });
}

// From 1990 no start year has 30 years of history: the pane shows the
// title and says so in its middle, with no axis or grid drawn.
TEST_F(ChartPaneTest, AChartWithoutAStartYearSaysSoAndDrawsNoAxis) {
  Run([&] {
    QLineEdit* year = qobject_cast<QLineEdit*>(
        host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), IDC_EARLIEST_YEAR)));
    year->setFocus();
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(year, "1990");
    ASSERT_EQ(Pane().GetPaths().PathCount(), 0);
    EXPECT_TRUE(PaintedLayout().IsEmpty());
    const QImage image = PaneWidget()->grab().toImage();
    // An axis or a grid line would fill much of a column or a row.
    const QColor axisColor(chart::kAxisColor.r, chart::kAxisColor.g, chart::kAxisColor.b);
    const QColor gridColor(chart::kGridLineColor.r, chart::kGridLineColor.g,
                           chart::kGridLineColor.b);
    int longestColumn = 0;
    int middleText = 0;
    for (int x = 0; x < image.width(); ++x) {
      int lineColoured = 0;
      for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        lineColoured += c == axisColor || c == gridColor;
        middleText += std::abs(y - image.height() / 2) < 12 && c.lightness() < 100;
      }
      longestColumn = std::max(longestColumn, lineColoured);
    }
    EXPECT_LT(longestColumn, image.height() / 4);
    EXPECT_GT(middleText, 20) << "the message in the middle";
  });
}

// The menus without a mouse: the menu key or Shift+F10 opens the grid's
// menu from the dialog's own controls and the chart's from the chart's
// controls; in an edit the key is left to the edit, for its own editing
// menu.
TEST_F(ChartPaneTest, TheMenuKeyAndShiftF10OpenTheGridsTheChartsOrThePathListsMenu) {
  Run([&] {
    QApplication::clipboard()->clear();
    EXPECT_EQ(ChooseFromKeyboardMenu(Widget<QCheckBox>(IDC_LOCK_RATE), Qt::Key_Menu, Qt::NoModifier,
                                     QStringLiteral("Copy results")),
              std::vector<std::string>{"Copy results"});
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), dlg.GetResultsText());
    EXPECT_EQ(ChooseFromKeyboardMenu(Widget<QCheckBox>(IDC_REPAY_MARGIN), Qt::Key_F10,
                                     Qt::ShiftModifier, QString()),
              std::vector<std::string>{"Copy results"});
    QApplication::clipboard()->clear();
    EXPECT_EQ(ChooseFromKeyboardMenu(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + 2), Qt::Key_F10,
                                     Qt::ShiftModifier, QStringLiteral("Copy image")),
              (std::vector<std::string>{"Copy image", "Save image\xE2\x80\xA6"}));
    ExpectThePicture(QApplication::clipboard()->image());
    EXPECT_EQ(ChooseFromKeyboardMenu(PaneWidget(), Qt::Key_Menu, Qt::NoModifier, QString()),
              (std::vector<std::string>{"Copy image", "Save image\xE2\x80\xA6"}));
    // The empty path list offers the chart's menu, as before a path is
    // listed there is none to copy.
    EXPECT_EQ(ChooseFromKeyboardMenu(PathList(), Qt::Key_Menu, Qt::NoModifier, QString()),
              (std::vector<std::string>{"Copy image", "Save image\xE2\x80\xA6"}));
    QLineEdit* funds = qobject_cast<QLineEdit*>(
        host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), IDC_INITIAL_FUNDS)));
    const std::vector<std::string> edit =
        ChooseFromKeyboardMenu(funds, Qt::Key_Menu, Qt::NoModifier, QString());
    EXPECT_EQ(std::count(edit.begin(), edit.end(), "Copy results"), 0);
  });
}

// The rule for a picture's name: its own ending when kestrum writes it,
// the chosen type's when it has none, and no file for another ending.
TEST(ImageFileNameTest, TheEndingDecidesOrTheChosenTypeGivesOne) {
  using Type = CChartPane::ImageType;
  struct Case {
    const char* name;
    Type chosen;
    std::optional<std::pair<std::string, Type>> saved;
  };
  const Case cases[] = {
      {"chart", Type::Png, std::pair{std::string("chart.png"), Type::Png}},
      {"chart", Type::Svg, std::pair{std::string("chart.svg"), Type::Svg}},
      {"chart.", Type::Svg, std::pair{std::string("chart.svg"), Type::Svg}},
      {"chart.PNG", Type::Svg, std::pair{std::string("chart.PNG"), Type::Png}},
      {"chart.svg", Type::Png, std::pair{std::string("chart.svg"), Type::Svg}},
      {"/tmp/my.dir/chart", Type::Png, std::pair{std::string("/tmp/my.dir/chart.png"), Type::Png}},
      {"/tmp/.hidden", Type::Png, std::pair{std::string("/tmp/.hidden.png"), Type::Png}},
      {"chart.jpg", Type::Png, std::nullopt},
      {"chart.png.bak", Type::Png, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CChartPane::ImageFileName(c.name, c.chosen), c.saved);
  }
}

// "Save image..." in the real file dialog: a name without an ending is
// saved with the ending of the type chosen in the dialog; a name with an
// ending kestrum does not write is not saved, and the message names the
// types it writes.
TEST_F(ChartPaneTest, SaveImageTakesTheChosenTypesEndingAndRefusesOthers) {
  Run([&] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kestrum_pane_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto save = [&](const std::string& typed, const QString& filter) {
      return SaveThroughTheDialog(QString::fromStdString((dir / typed).string()), filter);
    };
    EXPECT_EQ(save("chart", QStringLiteral("SVG image (*.svg)")), QString());
    EXPECT_TRUE(fs::exists(dir / "chart.svg"));
    EXPECT_EQ(save("picture", QStringLiteral("PNG image (*.png)")), QString());
    ExpectThePicture(QImage(QString::fromStdString((dir / "picture.png").string()), "PNG"));
    const QString refused = save("chart.jpg", QStringLiteral("PNG image (*.png)"));
    EXPECT_TRUE(refused.contains(QStringLiteral("PNG (.png) or SVG (.svg)")))
        << refused.toStdString();
    EXPECT_FALSE(fs::exists(dir / "chart.jpg"));
    EXPECT_FALSE(fs::exists(dir / "chart.jpg.png"));
    // The SVG carries the title, the legend, the axes' titles and the plan.
    std::ifstream in(dir / "chart.svg");
    const std::string svg(std::istreambuf_iterator<char>(in), {});
    for (const char* words :
         {">30 years: ", ">lasted</text>", ">ran out of money</text>", ">Net worth</text>",
          ">Years since the start</text>", ">Plan: funds $1,000, expenses $50 (5.00%),"}) {
      EXPECT_NE(svg.find(words), std::string::npos) << words;
    }
    fs::remove_all(dir);
  });
}

// Plans of extreme figures, as typed into the window: subnormal funds (the
// tick loop once never ended on them, after a click on the chart), the
// smallest double, tiny, huge and mixed. Every horizon in both kinds of dollars over both histories
// is laid out and painted with few ticks, each a number with a label of its own inside the plot,
// every point of every line inside the plot or a gap, and a click on a line lists its path, year by
// year.
TEST_F(ChartPaneTest, ExtremePlansChartEveryHorizonInBothKindsOfDollars) {
  struct ExtremePlan {
    const char* name;
    const char* funds;
    const char* rate;
    const char* bondYears;
    const char* premium;
    bool useMargin, repayMargin, priceHigh;
  };
  const ExtremePlan kPlans[] = {
      // The plan the monkey's seed 2042515923 reached.
      {"subnormal funds, the 5-year high, no margin", "4.9406564584124654e-323", "10", "9", "0",
       false, false, true},
      {"the smallest double", "4.9406564584124654e-324", "100", "2", "2", true, true, false},
      {"tiny", "1e-200", "5", "2", "2", true, true, false},
      {"huge", "1e300", "5", "2", "2", true, true, false},
      {"near the largest double", "1.7e308", "1", "0", "2", true, true, true},
      {"huge funds, a tiny rate", "1e300", "1e-10", "2", "2", true, true, false},
      {"tiny funds, huge bonds and premium", "1e-300", "50", "1e300", "1e300", true, false, true},
  };
  const auto type = [&](int id, const char* text) {
    QLineEdit* edit = Widget<QLineEdit>(id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  };
  const auto setBox = [&](int id, bool checked) {
    auto* box = Widget<QAbstractButton>(id);
    if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
  };
  Run([&] {
    for (const ExtremePlan& plan : kPlans) {
      SCOPED_TRACE(plan.name);
      // The rate on both sides of the funds, so that no step between two
      // plans gives expenses out of range.
      type(IDC_WITHDRAWAL_RATE, plan.rate);
      type(IDC_INITIAL_FUNDS, plan.funds);
      type(IDC_WITHDRAWAL_RATE, plan.rate);
      type(IDC_BOND_YEARS, plan.bondYears);
      type(IDC_MARGIN_PREMIUM, plan.premium);
      setBox(IDC_USE_MARGIN, plan.useMargin);
      setBox(IDC_REPAY_MARGIN, plan.repayMargin);
      QTest::mouseClick(Widget<QRadioButton>(plan.priceHigh ? IDC_PRICE_HIGH : IDC_KEEP_PACE),
                        Qt::LeftButton);
      ASSERT_EQ(dlg.GetSettings().m_initialFunds, std::strtod(plan.funds, nullptr));
      ASSERT_EQ(dlg.GetSettings().m_withdrawalRate, std::strtod(plan.rate, nullptr));
      for (const int history : {IDC_HISTORY_1998, IDC_HISTORY_2026}) {
        QTest::mouseClick(Widget<QRadioButton>(history), Qt::LeftButton);
        for (int k = 0; k < 5; ++k) {
          QTest::mouseClick(Widget<QRadioButton>(IDC_CHART_HORIZON_10 + k), Qt::LeftButton);
          for (const bool real : {false, true}) {
            setBox(IDC_REAL_DOLLARS, real);
            const int horizon = 10 * (k + 1);
            SCOPED_TRACE(std::to_string(horizon) + " years" + (real ? ", real" : "") +
                         (history == IDC_HISTORY_2026 ? ", to 2026" : ", to 1998"));
            ASSERT_EQ(Pane().GetHorizon(), horizon);
            const chart::ChartLayout layout = PaintedLayout();
            const chart::Rect plot = layout.Plot();
            const std::vector<chart::Tick>& ticks = layout.MoneyTicks();
            ASSERT_GE(ticks.size(), 2u);
            EXPECT_LE(ticks.size(), 15u);
            std::set<std::string> labels;
            for (const chart::Tick& t : ticks) {
              EXPECT_TRUE(std::isfinite(t.value)) << t.label;
              EXPECT_GE(t.pixel, plot.top - 0.5) << t.label;
              EXPECT_LE(t.pixel, plot.bottom + 0.5) << t.label;
              labels.insert(t.label);
            }
            EXPECT_EQ(labels.size(), ticks.size()) << *labels.begin();
            const chart::ChartPaths& paths = Pane().GetPaths();
            ASSERT_GT(paths.PathCount(), 0);
            for (int i = 0; i < paths.PathCount(); ++i) {
              for (const chart::Point& p : layout.Line(i)) {
                if (std::isnan(p.x)) continue;
                EXPECT_TRUE(p.y >= plot.top - 0.5 && p.y <= plot.bottom + 0.5)
                    << "path " << i << " at " << p.y;
              }
            }
            // A click on the last point of a line that has a place on the
            // chart (figures past the largest double have none).
            QPoint onALine(-1, -1);
            for (int i = 0; i < paths.PathCount() && onALine.x() < 0; ++i) {
              const std::vector<chart::Point> line = layout.Line(i);
              for (auto p = line.rbegin(); p != line.rend(); ++p) {
                if (std::isnan(p->x)) continue;
                onALine = QPoint(static_cast<int>(std::lround(p->x)) - (p == line.rbegin()),
                                 static_cast<int>(std::lround(p->y)));
                break;
              }
            }
            ASSERT_GE(onALine.x(), 0);
            QTest::mouseClick(PaneWidget(), Qt::LeftButton, Qt::NoModifier, onALine);
            ASSERT_TRUE(Pane().GetSelectedStartYear());
            EXPECT_EQ(PathRows().size(), static_cast<std::size_t>(horizon) + 1);
          }
        }
      }
    }
  });
}

}  // namespace
}  // namespace kestrum::testing
