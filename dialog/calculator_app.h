// CCalculatorApp, the application: it runs the calculator dialog modally
// and then lets the program end. The program defines the one global object.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "model/named_history.h"
#include "model/plan_file.h"
#include "model/plan_request.h"
#include "wnd/win_app.h"

namespace kestrum {

class CCalculatorApp : public wnd::CWinApp {
 public:
  CCalculatorApp() = default;
  ~CCalculatorApp() override;

  // Shows the calculator until it closes; FALSE, so no message loop of
  // the application's own ever runs.
  wnd::BOOL InitInstance() override;

  // The market history the calculator starts with, instead of 1871 to 1998.
  void SetStartHistory(NamedHistory history) { m_startHistory = std::move(history); }
  // The plan it opens on, instead of the starting plan; its history too.
  void SetStartPlan(PlanFile plan) {
    m_startHistory = plan.plan.history;
    m_startPlan = std::move(plan);
  }
  // The help text, its years and counts of start years those of the
  // history the calculator shows.
  std::string GetHelpText() const override;

  DECLARE_MESSAGE_MAP()

 private:
  std::optional<NamedHistory> m_startHistory;
  std::optional<PlanFile> m_startPlan;
  const class CCalculatorDlg* m_dialog = nullptr;
};

}  // namespace kestrum
