// kestrum: the calculator window. The one application object lives here.
// The program reads its own --help and --version and refuses what neither
// it nor Qt knows before Qt starts; then the entry hands the command line
// to Qt, which takes its options. It writes nothing anywhere.
#include <optional>
#include <utility>

#include "dialog/calculator_app.h"
#include "qt_start_options.h"
#include "wnd/qt/qt_main.h"

kestrum::CCalculatorApp theApp;

int main(int argc, char** argv) {
  std::optional<kestrum::PlanFile> plan;
  if (const std::optional<int> exitCode = kestrum::ReadStartOptions(argc, argv, plan)) {
    return *exitCode;
  }
  if (plan) theApp.SetStartPlan(std::move(*plan));
  return kestrum::wnd::qt::AfxQtMain(argc, argv);
}
