// CSafeRatesDlg, "Safe rates…": the planner's two questions for the
// calculator's plan, per horizon: the highest safe withdrawal rate with its
// expenses for the plan's funds, and the funds needed for the plan's
// expenses, at the survival typed in its field (100% at first, as
// kestrum-cli solve's). Each row's buttons put its rate, or its funds,
// into the plan, and the table follows the plan so changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/withdrawal_solver.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"

namespace kestrum {

class CCalculatorDlg;

// The target typed, read whole: a whole number from 1 to 100, with blanks
// around it and a "%" after it if you like; none when it is not one.
std::optional<std::int32_t> ReadSurvivalTarget(std::string_view text);

class CSafeRatesDlg : public wnd::CDialog {
 public:
  explicit CSafeRatesDlg(CCalculatorDlg& calculator);

  // The answers the table shows now, and the target they are for.
  const SafeRates& GetRates() const { return m_rates; }
  const SafeRates& GetFundsNeeded() const { return m_funds; }
  std::int32_t GetTarget() const { return m_target; }

 protected:
  wnd::BOOL OnInitDialog() override;
  void DoDataExchange(wnd::CDataExchange* pDX) override;
  void OnChangeTarget();
  void OnUseRate(int horizon);
  void OnUseFunds(int horizon);
  // One handler a row, for the message map.
  template <int Horizon>
  void OnUseRateOf() {
    OnUseRate(Horizon);
  }
  template <int Horizon>
  void OnUseFundsOf() {
    OnUseFunds(Horizon);
  }
  void OnClose();

  DECLARE_MESSAGE_MAP()

 private:
  // Solves both questions for the calculator's plan and the target, and
  // writes the table.
  void Recompute();

  CCalculatorDlg& m_calculator;
  wnd::CEdit m_editTarget;
  std::int32_t m_target = 100;
  SafeRates m_rates{};
  SafeRates m_funds{};
};

}  // namespace kestrum
