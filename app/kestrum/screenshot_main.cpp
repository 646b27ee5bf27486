// kestrum-screenshot: opens the calculator as kestrum does and, once the
// window has painted, clicks one start year's line in the chart and rests
// the pointer on it, as a person does to list its years, then saves a
// picture of the window to the first file named on the command line. With
// a second file it presses F1 and saves the help window there too, and
// with a third it opens "Income and spending…", adds Social Security and a
// mortgage with a fee, and saves that window there. Then it closes them. tools/screenshot runs it
// under Xvfb to make the README's pictures.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "dialog/flows_dlg.h"
#include "res/resource.h"
#include "wnd/dialog.h"
#include "wnd/qt/qt_main.h"
#include "wnd/qt/qt_window_host.h"

kestrum::CCalculatorApp theApp;

namespace {

// The start year whose line the picture selects: a retirement begun in
// 1966 met the long inflation of the 1970s.
constexpr std::int32_t kShownStartYear = 1966;

// Where the pointer rests on the start year's line with no other line
// nearer, as near the middle of its years as there is such a point (there
// the label's point and its final value differ); or none.
std::optional<QPoint> PointOnLine(const kestrum::CChartPane& pane, std::int32_t startYear) {
  const kestrum::chart::ChartPaths& paths = pane.GetPaths();
  const kestrum::chart::ChartLayout layout = pane.Layout();
  const std::int32_t path = startYear - paths.nominal.firstStartYear;
  if (path < 0 || path >= paths.PathCount()) return std::nullopt;
  for (std::int32_t step = 0; step <= paths.horizon; ++step) {
    const std::int32_t years = paths.horizon / 2 + (step % 2 ? (step + 1) / 2 : -step / 2);
    if (years < 1 || years > paths.horizon) continue;
    const QPoint point(static_cast<int>(std::lround(layout.X(years))),
                       static_cast<int>(std::lround(layout.Y(paths.Shown(path, years)))));
    const std::optional<kestrum::chart::Hit> hit = layout.HitTest(point.x(), point.y());
    if (hit && hit->path == path) return point;
  }
  return std::nullopt;
}

QPixmap Grab(QWidget* window) {
  QPixmap shot = window->screen()->grabWindow(window->winId());
  return shot.isNull() ? window->grab() : shot;
}

class CScreenshots final : public QObject {
 public:
  CScreenshots(QString windowPath, QString helpPath, QString flowsPath)
      : m_windowPath(std::move(windowPath)),
        m_helpPath(std::move(helpPath)),
        m_flowsPath(std::move(flowsPath)) {}
  bool ok = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      m_seen = true;
      auto* window = static_cast<QWidget*>(watched);
      // Let the first frame reach the screen before using it.
      QTimer::singleShot(500, window, [this, window] { SelectTheLine(window); });
    }
    return false;
  }

 private:
  void SelectTheLine(QWidget* window) {
    auto& host = static_cast<kestrum::wnd::qt::CQtWindowHost&>(kestrum::wnd::AfxGetWindowHost());
    const kestrum::wnd::HWND hChart =
        kestrum::wnd::GetDlgItem(host.WindowOf(window), kestrum::IDC_CHART);
    QWidget* paneWidget = hChart ? host.WidgetOf(hChart) : nullptr;
    if (!paneWidget) return Finish(window, false);
    const auto& pane = *static_cast<const kestrum::CChartPane*>(hChart->attached);
    const std::optional<QPoint> point = PointOnLine(pane, kShownStartYear);
    if (!point) {
      std::fprintf(stderr, "kestrum-screenshot: no point on the %d line alone\n", kShownStartYear);
      return Finish(window, false);
    }
    const QPoint global = paneWidget->mapToGlobal(*point);
    QMouseEvent press(QEvent::MouseButtonPress, *point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, *point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, *point, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(paneWidget, &press);
    QApplication::sendEvent(paneWidget, &release);
    QApplication::sendEvent(paneWidget, &move);
    if (pane.GetSelectedStartYear() != kShownStartYear) return Finish(window, false);
    QTimer::singleShot(300, window, [this, window] {
      if (!Grab(window).save(m_windowPath, "PNG")) return Finish(window, false);
      if (m_helpPath.isEmpty()) return Finish(window, true);
      OpenTheHelp(window);
    });
  }

  void OpenTheHelp(QWidget* window) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(focus, &f1);
    auto& host = static_cast<kestrum::wnd::qt::CQtWindowHost&>(kestrum::wnd::AfxGetWindowHost());
    const kestrum::wnd::CDialog* help = kestrum::wnd::AfxGetApp()->GetHelpWindow();
    QWidget* helpWidget = help && help->m_hWnd ? host.WidgetOf(help->m_hWnd) : nullptr;
    if (!helpWidget) return Finish(window, false);
    QTimer::singleShot(500, window, [this, window, helpWidget] {
      const bool saved = Grab(helpWidget).save(m_helpPath, "PNG");
      helpWidget->close();
      if (!saved || m_flowsPath.isEmpty()) return Finish(window, saved);
      OpenTheFlows(window);
    });
  }

  // The flows window runs its own modal loop: it is filled in and saved
  // from inside it, then closed, before the click that opened it returns.
  void OpenTheFlows(QWidget* window) {
    namespace wnd = kestrum::wnd;
    auto& host = static_cast<wnd::qt::CQtWindowHost&>(wnd::AfxGetWindowHost());
    const wnd::HWND calculator = host.WindowOf(window);
    bool saved = false;
    QTimer::singleShot(0, window, [&] {
      const wnd::HWND flows = host.ActiveDialog();
      if (!flows || flows == calculator) return;
      const auto type = [&](int id, const char* text) {
        wnd::user::EditText(wnd::GetDlgItem(flows, id), text);
      };
      const auto click = [&](int id) { wnd::user::Click(wnd::GetDlgItem(flows, id)); };
      type(kestrum::IDC_FLOW_NAME, "Social Security");
      type(kestrum::IDC_FLOW_AMOUNT, "20000");
      type(kestrum::IDC_FLOW_FIRST_YEAR, "8");
      click(kestrum::IDC_FLOW_ADD);
      click(kestrum::IDC_FLOW_SPENDING);
      type(kestrum::IDC_FLOW_NAME, "Mortgage");
      type(kestrum::IDC_FLOW_AMOUNT, "15000");
      type(kestrum::IDC_FLOW_FIRST_YEAR, "1");
      type(kestrum::IDC_FLOW_LAST_YEAR, "12");
      click(kestrum::IDC_FLOW_FIXED);
      click(kestrum::IDC_FLOW_ADD);
      type(kestrum::IDC_FLOW_FEE, "0.2");
      wnd::user::SelectRow(wnd::GetDlgItem(flows, kestrum::IDC_FLOW_LIST), 0);
      QWidget* flowsWidget = host.WidgetOf(flows);
      QTimer::singleShot(500, flowsWidget, [&, flows, flowsWidget] {
        saved = Grab(flowsWidget).save(m_flowsPath, "PNG");
        wnd::user::Click(wnd::GetDlgItem(flows, kestrum::IDC_FLOWS_CLOSE));
      });
    });
    wnd::user::Click(wnd::GetDlgItem(calculator, kestrum::IDC_FLOWS));
    Finish(window, saved);
  }

  void Finish(QWidget* window, bool saved) {
    ok = saved;
    window->close();
  }

  QString m_windowPath;
  QString m_helpPath;
  QString m_flowsPath;
  bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: kestrum-screenshot WINDOW.png [HELP.png [FLOWS.png]]\n");
    return 2;
  }
  CScreenshots screenshots(QString::fromLocal8Bit(argv[1]),
                           argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString(),
                           argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
  int qtArgc = 1;
  kestrum::wnd::qt::AfxQtMain(qtArgc, argv,
                              [&](QApplication& app) { app.installEventFilter(&screenshots); });
  if (!screenshots.ok) {
    std::fprintf(stderr, "kestrum-screenshot: could not make %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
