// kestrum.exe: the calculator window on Win32. The one application object
// lives here. The program reads its own options before the window opens
// and says what it has to say (help, version, a refusal) where the one who
// started it reads it; it writes nothing anywhere else.
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialog/calculator_app.h"
#include "start_options.h"
#include "wnd/win32/win32_start_text.h"
#include "wnd/win32/win32_window_host.h"

kestrum::CCalculatorApp theApp;

// A GUI program's main: MinGW's start-up code calls it as it would WinMain,
// with the arguments in the process's code page (UTF-8, by its manifest).
int main(int argc, char** argv) {
  kestrum::CStartOptions options("/? is --help. kestrum refuses every other option.");
  std::vector<std::string> given(argv + 1, argv + argc);
  std::vector<std::string> args = given;
  for (std::string& arg : args) {
    if (arg == "/?") arg = "--help";
  }
  std::ostringstream out;
  std::ostringstream err;
  std::optional<kestrum::PlanFile> plan;
  if (const std::optional<int> exitCode = options.Parse(args, given, out, err, plan)) {
    kestrum::wnd::win32::AfxWin32ShowStartText(out.str(), err.str());
    return *exitCode;
  }
  if (plan) theApp.SetStartPlan(std::move(*plan));
  return kestrum::wnd::win32::AfxWin32Main();
}
