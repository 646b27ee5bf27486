// CCalculatorDlg, the calculator's only window: the plan's inputs above,
// the results grid of five horizons by ten figures below. Each edit and
// click goes through the message map to a handler that reads the control,
// applies the change by the model's rules and recalculates the grid. On
// its right, the chart pane shows every start year's path of one horizon.
#pragma once

#include <cstdint>
#include <string>

#include "dialog/chart_pane.h"
#include "model/calculator_settings.h"
#include "model/opening_sequence.h"
#include "model/plan_request.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"

namespace kestrum {

// The chart pane's controls, created at run time beside the template's.
inline constexpr int IDC_CHART = 1100;
inline constexpr int IDC_CHART_HORIZON_10 = 1101;  // to 1105 for 50 years
inline constexpr int IDC_REAL_DOLLARS = 1106;
inline constexpr int IDC_PATH_LIST = 1107;

class CCalculatorDlg : public wnd::CDialog, public OpeningHost {
 public:
  explicit CCalculatorDlg(wnd::CWnd* pParent = nullptr);
  ~CCalculatorDlg() override;

  const CalculatorSettings& GetSettings() const { return m_settings; }
  // The plan the grid shows: the settings and the two rebalancing boxes.
  Plan GetPlan() const;
  // Shows a plan given from outside (a page's address): every field gets
  // the text the calculator writes for its value, the boxes and the
  // trigger their state, and the grid is recalculated once. The writes
  // change no value: the handlers do not read them.
  void LoadPlan(const Plan& plan);
  // The grid as "Copy results" puts it on the clipboard: tab-separated, a
  // first row of an empty cell and the five headings, then the ten rows
  // with their labels, each text as the grid shows it.
  std::string GetResultsText() const;

 protected:
  void DoDataExchange(wnd::CDataExchange* pDX) override;
  wnd::BOOL OnInitDialog() override;
  void OnPaint();
  wnd::HCURSOR OnQueryDragIcon();

  // The input handlers.
  void OnChangeInitialFunds();
  void OnChangeAnnualExpenses();
  void OnChangeWithdrawalRate();
  void OnChangeBondYears();
  void OnUseMargin();
  void OnChangeMarginPremium();
  void OnRebalanceOption();
  void OnChangeEarliestYear();
  void OnPriceHigh();
  void OnKeepPace();

  // The chart pane's handlers.
  void OnChartHorizon();
  void OnRealDollars();
  void OnChartSelChange();
  wnd::LRESULT OnLeftButtonDown(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnContextMenu(wnd::WPARAM wParam, wnd::LPARAM lParam);

  // Fills all fifty cells from the settings and the two rebalancing boxes.
  void RecalculateResults();
  // The grid and the chart show a new plan (GetPlan).
  virtual void OnResultsRecalculated() {}
  void SetResultText(std::int32_t id, const std::string& text);

  // What a field's change needs from the window (FieldChangeHost).
  bool IsFundsLocked() const override;
  bool IsExpensesLocked() const override;
  void WriteFieldText(InputField field, const std::string& text) override;
  void Recalculate() override;
  void MarkRefused(InputField field, const std::string& note) override;
  // Sets a box's check as the program does (OpeningHost).
  void CheckOpeningBox(OpeningBox box) override;

  DECLARE_MESSAGE_MAP()

 private:
  // Reads the edit's whole text and applies it as the field's change: the
  // program's own when WriteFieldText is writing that field, a person's
  // otherwise.
  void ApplyEditChange(const wnd::CEdit& edit, InputField field);
  wnd::CEdit& EditOf(InputField field);
  // Creates the pane's controls right of the template's and widens the
  // dialog to hold them.
  void CreateChartPane();
  // Charts the horizon, checks its button and marks its grid column.
  void ShowChartHorizon(std::int32_t horizon);
  wnd::RECT GridColumnRect(int column) const;
  void ShowPathList();

  wnd::CButton m_radioPriceHigh;
  wnd::CButton m_radioKeepPace;
  wnd::CEdit m_editEarliestYear;
  wnd::CButton m_checkReplenishBonds;
  wnd::CButton m_checkRepayMargin;
  wnd::CEdit m_editWithdrawalRate;
  wnd::CButton m_checkUseMargin;
  wnd::CEdit m_editMarginPremium;
  wnd::CButton m_checkLockRate;
  wnd::CButton m_checkLockFunds;
  wnd::CButton m_checkLockExpenses;
  wnd::CEdit m_editInitialFunds;
  wnd::CEdit m_editAnnualExpenses;
  wnd::CEdit m_editBondYears;
  CChartPane m_chartPane;
  wnd::CStatic m_labelChartYears;
  wnd::CButton m_radioChartHorizon[5];
  wnd::CButton m_checkRealDollars;
  wnd::CStatic m_labelPathList;
  wnd::CEdit m_editPathList;
  bool m_loadingPlan = false;
  unsigned m_programWrites = 0;  // a bit per InputField being written by WriteFieldText
  bool m_chartReplenishBonds = true;
  bool m_chartRepayMargin = true;
  wnd::HICON m_hIcon;
  CalculatorSettings m_settings;
};

}  // namespace kestrum
