// CCalculatorDlg, the calculator's only window: the plan's inputs above,
// the results grid of five horizons by ten figures below. Each edit and
// click goes through the message map to a handler that reads the control,
// applies the change by the model's rules and recalculates the grid. On
// its right, the chart pane shows every start year's path of one horizon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/chart_pane.h"
#include "model/calculator_settings.h"
#include "model/named_history.h"
#include "model/opening_sequence.h"
#include "model/plan_file.h"
#include "model/plan_request.h"
#include "model/result_column.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"
#include "wnd/list_ctrl.h"

namespace kestrum {

// The chart pane's controls, created at run time beside the template's.
inline constexpr int IDC_CHART = 1100;
inline constexpr int IDC_CHART_HORIZON_10 = 1101;  // to 1105 for 50 years
inline constexpr int IDC_REAL_DOLLARS = 1106;
inline constexpr int IDC_PATH_LIST = 1107;
inline constexpr int IDC_HISTORY_1998 = 1120;
inline constexpr int IDC_HISTORY_2026 = 1121;
inline constexpr int IDC_HISTORY_FILE = 1122;  // shown once a file is open
inline constexpr int IDC_OPEN_HISTORY = 1123;
inline constexpr int IDC_OPEN_PLAN = 1130;
inline constexpr int IDC_SAVE_PLAN = 1131;
inline constexpr int IDC_SAFE_RATES = 1132;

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
  // The plan's other income and spending and its fee, as the flows window
  // changes them: the grid, the chart and the summary line follow at once.
  void SetOtherIncome(std::vector<Flow> flows, double feePercent);
  // The plan with the Lock boxes, as "Save plan…" keeps it.
  PlanFile GetPlanFile() const;
  // Shows a plan file's plan and Locks at once: every field, box, Lock and
  // the history choice, recalculated once.
  void LoadPlanFile(const PlanFile& file);
  // Reads the plan file and, unless it is refused, shows its plan
  // (LoadPlanFile). A refusal is shown in a message box and changes
  // nothing. Returns whether the file was taken.
  bool OpenPlanFile(const std::string& path);
  // Saves the plan as a plan file through the safe writer: whole, or the
  // file stays as it was and reason says why.
  bool SavePlanFile(const std::string& path, std::string* reason = nullptr) const;
  // The market history the grid and the chart are computed over.
  const NamedHistory& GetHistory() const { return m_history; }
  // The history to start with, before the dialog is created; the earliest
  // year then starts at its first year.
  void SetStartHistory(NamedHistory history);
  // A plan and its Locks to show once the dialog has opened, as
  // LoadPlanFile shows them, in place of the starting plan (the window's
  // command line, a plan file's Locks with it).
  void SetStartPlan(PlanFile plan) { m_startPlan = std::move(plan); }
  // Reads the history file and, unless it is refused, makes it the third
  // choice and the history in use. A refusal is shown in a message box
  // and changes nothing. Returns whether the file was taken.
  bool OpenHistoryFile(const std::string& path);
  // The grid as "Copy results" puts it on the clipboard for a spreadsheet:
  // the plan line, then the grid tab-separated in plain numbers
  // (ResultsTable), the figures the grid shows.
  std::string GetResultsText() const;
  // The listed path as "Copy path" and Ctrl+C in the list put it on the
  // clipboard (chart::PathTableText); empty while no path is listed.
  const std::string& GetPathText() const { return m_pathText; }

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
  void OnHistoryChoice();
  void OnOpenHistory();
  void OnOpenPlan();
  void OnSavePlan();
  void OnSafeRates();
  void OnIncomeAndSpending();
  wnd::LRESULT OnLeftButtonDown(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnContextMenu(wnd::WPARAM wParam, wnd::LPARAM lParam);
  // Ctrl+C in the path list.
  wnd::LRESULT OnCopy(wnd::WPARAM wParam, wnd::LPARAM lParam);
  // Resized by the person: the chart and the path list take the room
  // beyond the opening size, the plan and the grid keep theirs; below it
  // the chart is narrower and the list shows fewer rows.
  wnd::LRESULT OnSize(wnd::WPARAM wParam, wnd::LPARAM lParam);
  // At another scale (user::ChangeDpi): the places the pane's controls
  // follow a resize from, and the window's sizes, at the new base units.
  wnd::LRESULT OnDpiChanged(wnd::WPARAM wParam, wnd::LPARAM lParam);
  // The sizes it opens at and may be made down to, at its base units.
  void SetPaneSizes();
  // The path list's menu, at (x, y) of the dialog.
  void TrackPathMenu(int x, int y);
  void CopyPath();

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
  // Makes the path list's columns those of a table of count columns.
  void SetPathColumns(int count);
  // Shares the list's width among its columns, by their headings.
  void LayPathColumns();
  // The plan's buttons on the path list's label row, right of its label:
  // "Safe rates…", "Open plan…" and "Save plan…".
  void CreatePlanButtons(int top);
  // The history row above the chart's own controls.
  void CreateHistoryChoice(int top);
  // Computes everything over the history from now on. An earliest year
  // that stood at the old history's first year, or lies before the new
  // one's, moves to the new first year, written into its field.
  void UseHistory(NamedHistory history);
  // Checks the choice of the history in use, and only that one.
  void CheckHistoryChoice();
  // The third choice shows the file's history: its name, elided in the
  // middle where it does not fit, and its path in the tooltip.
  void ShowFileChoice();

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
  wnd::CStatic m_labelFlowsSummary;
  CChartPane m_chartPane;
  wnd::CStatic m_labelChartYears;
  wnd::CButton m_radioChartHorizon[5];
  wnd::CButton m_checkRealDollars;
  wnd::CStatic m_labelPathList;
  wnd::CStatic m_labelGridDollars;
  wnd::CListCtrl m_listPath;
  wnd::CButton m_buttonHelp;
  // How one of the pane's controls follows a resize, from where it stands
  // at the opening width: moved right with the extra width (left with the
  // width lacking), down with half the extra height, made wider (or
  // narrower), made taller by half of it; with less height than it opens
  // at, only the path list gets shorter.
  struct PanePlace {
    wnd::RECT rect;
    bool right, down, wider, taller;
  };
  // Where each stands at the opening width or more, and where narrower.
  struct PaneAnchor {
    wnd::HWND hWnd;
    PanePlace wide, narrow;
  };
  std::vector<PaneAnchor> m_paneAnchors;
  wnd::SIZE m_openingSize{0, 0};
  wnd::SIZE m_smallestSize{0, 0};
  // The pane's places as made, at these base units, for another scale.
  wnd::SIZE m_paneMadeAt{0, 0};
  std::vector<PaneAnchor> m_paneAnchorsMade;
  std::string m_pathText;
  bool m_loadingPlan = false;
  unsigned m_programWrites = 0;  // a bit per InputField being written by WriteFieldText
  wnd::CStatic m_labelHistory;
  wnd::CButton m_radioHistory1998;
  wnd::CButton m_radioHistory2026;
  wnd::CButton m_radioHistoryFile;
  wnd::CButton m_buttonOpenHistory;
  wnd::CButton m_buttonOpenPlan;
  wnd::CButton m_buttonSavePlan;
  wnd::CButton m_buttonSafeRates;
  NamedHistory m_history = BuiltIn(kStartingHistory);
  std::optional<NamedHistory> m_fileHistory;  // the third choice, once a file is open
  std::string m_fileHistoryTip;               // its tooltip: the file's path, then the choice's
  bool m_chartReplenishBonds = true;
  bool m_chartRepayMargin = true;
  GridFigures m_gridFigures{};  // what the grid shows, for Copy results
  wnd::HICON m_hIcon;
  CalculatorSettings m_settings;
  std::optional<PlanFile> m_startPlan;
};

}  // namespace kestrum
