// CCalculatorApp, the application: it runs the calculator dialog modally
// and then lets the program end. The program defines the one global object.
#pragma once

#include "wnd/win_app.h"

namespace kestrum {

class CCalculatorApp : public wnd::CWinApp {
 public:
  CCalculatorApp() = default;
  ~CCalculatorApp() override;

  // Shows the calculator until it closes; FALSE, so no message loop of
  // the application's own ever runs.
  wnd::BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

}  // namespace kestrum
