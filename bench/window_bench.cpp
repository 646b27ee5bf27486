// The window's speed on real Qt widgets (offscreen): the time from one
// typed character to the fifty result cells' texts set in their widgets
// (the chart's paths recomputed with them), the same with the chart pane
// repainted as well, and the time from starting the kestrum program to its window's first
// paint (a probe build of the same program, started afresh each time).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "machine_context.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "wnd/qt/qt_window_host.h"

extern char** environ;

namespace kestrum {
namespace {

wnd::qt::CQtWindowHost* g_host = nullptr;
std::filesystem::path g_binDir;

QWidget* WidgetOf(int id) { return g_host->WidgetOf(wnd::GetDlgItem(g_host->ActiveDialog(), id)); }

// Alternately types a 1 after the funds 2000 and takes it away again: each
// key leaves a valid amount, so each is one full recalculation, and the
// grid's texts are in the widgets when the key's event returns.
void BM_TypedCharacterToGrid(benchmark::State& state) {
  auto* funds = qobject_cast<QLineEdit*>(WidgetOf(IDC_INITIAL_FUNDS));
  auto* lastCell = qobject_cast<QLabel*>(WidgetOf(kResultCellIds[std::size(kResultCellIds) - 1]));
  funds->setFocus();
  QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(funds, "2000");
  bool add = true;
  for (auto _ : state) {
    QTest::keyClick(funds, add ? Qt::Key_1 : Qt::Key_Backspace);
    add = !add;
  }
  if (funds->text() != QStringLiteral("2000") && funds->text() != QStringLiteral("20001")) {
    state.SkipWithError("the funds field did not take the keys");
  }
  if (lastCell->text().isEmpty()) state.SkipWithError("the grid was not filled");
}
BENCHMARK(BM_TypedCharacterToGrid)->Unit(benchmark::kMicrosecond);

// The same keys, each followed by the chart pane's repaint: what the user
// sees change on one keystroke, the grid and every start year's line.
void TypedCharacterToGridAndChart(benchmark::State& state) {
  auto* funds = qobject_cast<QLineEdit*>(WidgetOf(IDC_INITIAL_FUNDS));
  QWidget* pane = WidgetOf(IDC_CHART);
  funds->setFocus();
  QTest::keyClick(funds, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(funds, "2000");
  bool add = true;
  for (auto _ : state) {
    QTest::keyClick(funds, add ? Qt::Key_1 : Qt::Key_Backspace);
    pane->repaint();
    add = !add;
  }
  if (funds->text() != QStringLiteral("2000") && funds->text() != QStringLiteral("20001")) {
    state.SkipWithError("the funds field did not take the keys");
  }
}
void BM_TypedCharacterToGridAndChart(benchmark::State& state) {
  TypedCharacterToGridAndChart(state);
}
BENCHMARK(BM_TypedCharacterToGridAndChart)->Unit(benchmark::kMicrosecond);

// The same over the longer built-in history, chosen as a person chooses it
// and chosen back afterwards: 145 start years in the grid's first column,
// 125 lines in the chart.
void BM_TypedCharacterToGridAndChart1871To2026(benchmark::State& state) {
  auto* choice = qobject_cast<QAbstractButton*>(WidgetOf(IDC_HISTORY_2026));
  QTest::mouseClick(choice, Qt::LeftButton);
  if (choice == nullptr || !choice->isChecked()) {
    state.SkipWithError("the 1871-2026 history was not chosen");
    return;
  }
  TypedCharacterToGridAndChart(state);
  QTest::mouseClick(WidgetOf(IDC_HISTORY_1998), Qt::LeftButton);
}
BENCHMARK(BM_TypedCharacterToGridAndChart1871To2026)
    ->Name("BM_TypedCharacterToGridAndChart/1871-2026")
    ->Unit(benchmark::kMicrosecond);

// Counts the paint events a widget receives.
class CPaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The chart pane's paint alone: every line, the axes and the labels.
void BM_ChartRepaint(benchmark::State& state) {
  QWidget* pane = WidgetOf(IDC_CHART);
  CPaintCounter counter;
  pane->installEventFilter(&counter);
  for (auto _ : state) pane->repaint();
  pane->removeEventFilter(&counter);
  if (counter.paints != static_cast<int>(state.iterations())) {
    state.SkipWithError("the pane was not painted on every repaint");
  }
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMicrosecond);

// Starts the probe, which reports the steady clock at its window's first
// paint and then closes; the time counted is from just before the start.
void BM_ProcessStartToFirstPaint(benchmark::State& state) {
  const std::string probe = (g_binDir / "kestrum_first_show_probe").string();
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("pipe failed");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string reply;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (spawned != 0 || reply.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the probe did not report its first paint");
      break;
    }
    const std::chrono::steady_clock::time_point shown{
        std::chrono::steady_clock::duration(std::stoll(reply))};
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(BM_ProcessStartToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace kestrum

int main(int argc, char** argv) {
  // The probes inherit the platform too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kestrum::bench::AddMachineContext();
  kestrum::g_binDir = std::filesystem::absolute(argv[0]).parent_path();
  QApplication application(argc, argv);
  kestrum::wnd::qt::CQtWindowHost host;
  kestrum::g_host = &host;
  kestrum::CCalculatorApp app;
  kestrum::CCalculatorDlg dlg;
  // The benchmarks run inside the dialog's modal loop, on its widgets.
  QTimer::singleShot(0, [&] {
    // Painted for real only once the window is on the (offscreen) screen.
    if (!QTest::qWaitForWindowExposed(host.WidgetOf(host.ActiveDialog()))) {
      std::fprintf(stderr, "window_bench: the window was never shown\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    kestrum::wnd::user::Close(host.ActiveDialog());
  });
  dlg.DoModal();
  benchmark::Shutdown();
  return 0;
}
