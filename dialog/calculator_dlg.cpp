/*
 * Ties the calculator window's controls to the settings, and the settings to the results grid and
 * the chart. A typed change goes through ApplyEditChange to the model's field rules, which get
 * this dialog to write back to; the option buttons set their flag, if they have one, and
 * recalculate directly. RecalculateResults is where these ways meet: it reads the two rebalancing
 * boxes, runs the sweep and refreshes grid, labels and chart. Two pieces of state keep the
 * program's own writes from passing for typing: a bit per field and a flag for plan loading.
 */
#include "dialog/calculator_dlg.h"

#include <optional>
#include <utility>

#include "chart/chart_paths.h"
#include "dialog/flows_dlg.h"
#include "model/plan_flows.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "wnd/paint_dc.h"
#include "wnd/pointer_messages.h"
#include "wnd/win_app.h"

namespace kestrum {

using wnd::BM_GETCHECK;
using wnd::BST_CHECKED;

// The five horizon buttons have consecutive IDs counted from IDC_CHART_HORIZON_10 and share one
// handler, so their numbering must stay unbroken. The three history choices share a handler too,
// as do the two rebalancing boxes, whose state is read only when results are recalculated.
BEGIN_MESSAGE_MAP(CCalculatorDlg, wnd::CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_EN_CHANGE(IDC_INITIAL_FUNDS, &CCalculatorDlg::OnChangeInitialFunds)
ON_EN_CHANGE(IDC_ANNUAL_EXPENSES, &CCalculatorDlg::OnChangeAnnualExpenses)
ON_EN_CHANGE(IDC_WITHDRAWAL_RATE, &CCalculatorDlg::OnChangeWithdrawalRate)
ON_EN_CHANGE(IDC_BOND_YEARS, &CCalculatorDlg::OnChangeBondYears)
ON_BN_CLICKED(IDC_USE_MARGIN, &CCalculatorDlg::OnUseMargin)
ON_EN_CHANGE(IDC_MARGIN_PREMIUM, &CCalculatorDlg::OnChangeMarginPremium)
ON_BN_CLICKED(IDC_REPLENISH_BONDS, &CCalculatorDlg::OnRebalanceOption)
ON_BN_CLICKED(IDC_REPAY_MARGIN, &CCalculatorDlg::OnRebalanceOption)
ON_EN_CHANGE(IDC_EARLIEST_YEAR, &CCalculatorDlg::OnChangeEarliestYear)
ON_BN_CLICKED(IDC_PRICE_HIGH, &CCalculatorDlg::OnPriceHigh)
ON_BN_CLICKED(IDC_KEEP_PACE, &CCalculatorDlg::OnKeepPace)
ON_BN_CLICKED(IDC_FLOWS, &CCalculatorDlg::OnIncomeAndSpending)
ON_BN_CLICKED(IDC_CHART_HORIZON_10, &CCalculatorDlg::OnChartHorizon)
ON_BN_CLICKED(IDC_CHART_HORIZON_10 + 1, &CCalculatorDlg::OnChartHorizon)
ON_BN_CLICKED(IDC_CHART_HORIZON_10 + 2, &CCalculatorDlg::OnChartHorizon)
ON_BN_CLICKED(IDC_CHART_HORIZON_10 + 3, &CCalculatorDlg::OnChartHorizon)
ON_BN_CLICKED(IDC_CHART_HORIZON_10 + 4, &CCalculatorDlg::OnChartHorizon)
ON_BN_CLICKED(IDC_REAL_DOLLARS, &CCalculatorDlg::OnRealDollars)
ON_CONTROL(CChartPane::CPN_SELCHANGE, IDC_CHART, &CCalculatorDlg::OnChartSelChange)
ON_BN_CLICKED(IDC_HISTORY_1998, &CCalculatorDlg::OnHistoryChoice)
ON_BN_CLICKED(IDC_HISTORY_2026, &CCalculatorDlg::OnHistoryChoice)
ON_BN_CLICKED(IDC_HISTORY_FILE, &CCalculatorDlg::OnHistoryChoice)
ON_BN_CLICKED(IDC_OPEN_HISTORY, &CCalculatorDlg::OnOpenHistory)
ON_BN_CLICKED(IDC_OPEN_PLAN, &CCalculatorDlg::OnOpenPlan)
ON_BN_CLICKED(IDC_SAVE_PLAN, &CCalculatorDlg::OnSavePlan)
ON_BN_CLICKED(IDC_SAFE_RATES, &CCalculatorDlg::OnSafeRates)
ON_MESSAGE(wnd::WM_LBUTTONDOWN, &CCalculatorDlg::OnLeftButtonDown)
ON_MESSAGE(wnd::WM_CONTEXTMENU, &CCalculatorDlg::OnContextMenu)
ON_MESSAGE(wnd::WM_COPY, &CCalculatorDlg::OnCopy)
ON_MESSAGE(wnd::WM_SIZE, &CCalculatorDlg::OnSize)
ON_MESSAGE(wnd::WM_DPICHANGED, &CCalculatorDlg::OnDpiChanged)
END_MESSAGE_MAP()

CCalculatorDlg::CCalculatorDlg(wnd::CWnd* pParent)
    : wnd::CDialog(IDD_CALCULATOR, pParent),
      m_hIcon(wnd::AfxGetApp() ? wnd::AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                               : wnd::LoadIcon(IDR_MAINFRAME)) {}

// The icon is a shared resource and is not destroyed.
CCalculatorDlg::~CCalculatorDlg() = default;

// Binds controls only and moves no values: field texts reach m_settings through the change
// handlers, and the boxes are read or stored by the code that needs them. The members must be
// bound before the opening sequence or a plan load uses them.
void CCalculatorDlg::DoDataExchange(wnd::CDataExchange* pDX) {
  wnd::DDX_Control(pDX, IDC_PRICE_HIGH, m_radioPriceHigh);
  wnd::DDX_Control(pDX, IDC_KEEP_PACE, m_radioKeepPace);
  wnd::DDX_Control(pDX, IDC_EARLIEST_YEAR, m_editEarliestYear);
  wnd::DDX_Control(pDX, IDC_REPLENISH_BONDS, m_checkReplenishBonds);
  wnd::DDX_Control(pDX, IDC_REPAY_MARGIN, m_checkRepayMargin);
  wnd::DDX_Control(pDX, IDC_WITHDRAWAL_RATE, m_editWithdrawalRate);
  wnd::DDX_Control(pDX, IDC_USE_MARGIN, m_checkUseMargin);
  wnd::DDX_Control(pDX, IDC_MARGIN_PREMIUM, m_editMarginPremium);
  wnd::DDX_Control(pDX, IDC_LOCK_RATE, m_checkLockRate);
  wnd::DDX_Control(pDX, IDC_LOCK_FUNDS, m_checkLockFunds);
  wnd::DDX_Control(pDX, IDC_LOCK_EXPENSES, m_checkLockExpenses);
  wnd::DDX_Control(pDX, IDC_INITIAL_FUNDS, m_editInitialFunds);
  wnd::DDX_Control(pDX, IDC_ANNUAL_EXPENSES, m_editAnnualExpenses);
  wnd::DDX_Control(pDX, IDC_BOND_YEARS, m_editBondYears);
  wnd::DDX_Control(pDX, IDC_FLOWS_SUMMARY, m_labelFlowsSummary);
}

// The order matters. The base class comes first so that the controls are bound, and the chart pane
// is created before the opening sequence, because a recalculation asks it for its horizon and
// dollars. A start plan is loaded last, so its values replace the opening ones. Returning TRUE
// leaves the initial focus to the dialog manager.
wnd::BOOL CCalculatorDlg::OnInitDialog() {
  wnd::CDialog::OnInitDialog();
  SetIcon(m_hIcon, wnd::TRUE);
  SetIcon(m_hIcon, wnd::FALSE);
  CreateChartPane();

  RunOpeningSequence(m_settings, *this);
  if (m_startPlan) LoadPlanFile(*m_startPlan);
  return wnd::TRUE;
}

void CCalculatorDlg::OnPaint() {
  if (!IsIconic()) {
    wnd::CDialog::OnPaint();
    // The charted horizon's column of the grid, marked behind its texts.
    wnd::CPaintDC dc(this);
    // Horizons are evenly spaced, so the distance from the first one in steps is the column: two
    // steps above kFirstHorizon is column 2, the third. RecalculateResults numbers the columns the
    // same way.
    const int column = (m_chartPane.GetHorizon() - kFirstHorizon) / kHorizonStep;
    dc.FillSolidRect(GridColumnRect(column), wnd::RGB(0xDC, 0xE6, 0xF4));
    return;
  }
  // Minimized, the window paints its icon itself, on a background that it asks for with
  // WM_ICONERASEBKGND.
  wnd::CPaintDC dc(this);
  SendMessage(wnd::WM_ICONERASEBKGND, reinterpret_cast<wnd::WPARAM>(dc.GetSafeHdc()), 0);
  const int cxIcon = wnd::GetSystemMetrics(wnd::SM_CXICON);
  const int cyIcon = wnd::GetSystemMetrics(wnd::SM_CYICON);
  wnd::CRect rect;
  GetClientRect(&rect);
  // The added 1 rounds an odd margin up: a width of 35 with a 32-pixel icon gives (35 - 32 + 1) /
  // 2 = 2, and a width of 36 gives 2 as well.
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

wnd::HCURSOR CCalculatorDlg::OnQueryDragIcon() { return m_hIcon; }

namespace {
// Gives each field its own bit in m_programWrites, the enumerator's value being the bit's
// position; values must therefore stay below the width of an unsigned.
unsigned FieldBit(InputField field) { return 1u << static_cast<unsigned>(field); }
}  // namespace

// The common path of the six edits' change notifications. While LoadPlan fills the edits it does
// nothing, since m_settings already holds the whole plan and applying the fields one at a time
// could alter others.
void CCalculatorDlg::ApplyEditChange(const wnd::CEdit& edit, InputField field) {
  if (m_loadingPlan) return;
  wnd::CString text;
  edit.GetWindowText(text);
  // A notification that arrives while WriteFieldText is writing this very field is the program's;
  // any other counts as typed by the person.
  const EditOrigin origin =
      (m_programWrites & FieldBit(field)) != 0 ? EditOrigin::Program : EditOrigin::Person;
  ApplyFieldChange(m_settings, *this, field, text, origin);
}

void CCalculatorDlg::OnChangeInitialFunds() {
  ApplyEditChange(m_editInitialFunds, InputField::InitialFunds);
}

void CCalculatorDlg::OnChangeAnnualExpenses() {
  ApplyEditChange(m_editAnnualExpenses, InputField::AnnualExpenses);
}

void CCalculatorDlg::OnChangeWithdrawalRate() {
  ApplyEditChange(m_editWithdrawalRate, InputField::WithdrawalRate);
}

void CCalculatorDlg::OnChangeBondYears() {
  ApplyEditChange(m_editBondYears, InputField::BondYears);
}

// Unlike the rebalancing boxes, this one has its state kept in the settings, so it must be stored
// before recalculating.
void CCalculatorDlg::OnUseMargin() {
  m_settings.m_useMargin = m_checkUseMargin.GetCheck() == BST_CHECKED;
  RecalculateResults();
}

void CCalculatorDlg::OnChangeMarginPremium() {
  ApplyEditChange(m_editMarginPremium, InputField::MarginPremium);
}

void CCalculatorDlg::OnRebalanceOption() { RecalculateResults(); }

void CCalculatorDlg::OnChangeEarliestYear() {
  ApplyEditChange(m_editEarliestYear, InputField::EarliestYear);
}

// Both radio buttons drive the one flag m_sellAtHigh: this one sets it and OnKeepPace clears it.
void CCalculatorDlg::OnPriceHigh() {
  m_settings.m_sellAtHigh = true;
  RecalculateResults();
}

void CCalculatorDlg::OnKeepPace() {
  m_settings.m_sellAtHigh = false;
  RecalculateResults();
}

// Brings everything shown into line with m_settings, the history and the two rebalancing boxes.
// Code that changes several settings should set them all first and call this once, as each call
// runs the sweep anew.
void CCalculatorDlg::RecalculateResults() {
  constexpr int kLastHorizon = kFirstHorizon + kHorizonStep * (kHorizonCount - 1);
  bool repayMargin = false;
  bool replenishBonds = false;
  // One run of the start years serves the five columns and the chart. It
  // is made with the boxes as the first column reads them; should a later
  // column read them otherwise, it would be run again for that column's.
  std::optional<chart::GridAndChart> shown;
  bool shownReplenishBonds = false;
  bool shownRepayMargin = false;
  for (int horizon = kFirstHorizon; horizon <= kLastHorizon; horizon += kHorizonStep) {
    // The boxes are read again for every horizon; nothing changes them
    // during a run.
    repayMargin = m_checkRepayMargin.SendMessage(BM_GETCHECK) == BST_CHECKED;
    replenishBonds = m_checkReplenishBonds.SendMessage(BM_GETCHECK) == BST_CHECKED;
    // The first pass always computes, as shown is still empty. Later passes reuse that run while
    // the boxes read the same, so normally one run fills the whole grid.
    if (!shown || shownReplenishBonds != replenishBonds || shownRepayMargin != repayMargin) {
      shown = chart::ComputeGridAndChart(*m_history, m_settings, replenishBonds, repayMargin,
                                         m_chartPane.GetHorizon(), m_chartPane.GetRealDollars());
      shownReplenishBonds = replenishBonds;
      shownRepayMargin = repayMargin;
    }
    const int column = (horizon - kFirstHorizon) / kHorizonStep;
    const ResultColumn texts =
        FormatResultFigures(shown->grid[static_cast<std::size_t>(column)], MoneyStyle::Grouped);
    for (int row = 0; row < kResultRowCount; ++row) {
      // The cell IDs are listed column by column: the top cell of the second column is at index
      // kResultRowCount, right after the last cell of the first.
      SetResultText(kResultCellIds[column * kResultRowCount + row],
                    texts[static_cast<std::size_t>(row)]);
    }
  }
  // The chart from the same settings and the boxes as the grid read them.
  m_chartReplenishBonds = replenishBonds;
  m_chartRepayMargin = repayMargin;
  // Keeps the grid's figures as numbers beyond this call, since the cells hold only formatted
  // text.
  m_gridFigures = shown->grid;
  const char* dollars = GridDollarsLabel(m_chartPane.GetRealDollars() ? GridDollars::StartYear
                                                                      : GridDollars::FinalYear);
  // Written only when it changes: every write is news to a screen reader.
  const std::string summary = "Other income and spending: " + FlowsSummary(m_settings);
  if (wnd::GetWindowText(m_labelFlowsSummary.m_hWnd) != summary) {
    m_labelFlowsSummary.SetWindowText(summary.c_str());
  }
  // The label may not have a window yet when results are first calculated; it is then skipped.
  if (m_labelGridDollars.m_hWnd) {
    wnd::CString shownLine;
    m_labelGridDollars.GetWindowText(shownLine);
    if (shownLine.str() != dollars) m_labelGridDollars.SetWindowText(dollars);
  }
  m_chartPane.SetPlanLine(
      PlanLine({m_settings, replenishBonds, repayMargin, m_history}, true, MoneyStyle::Grouped));
  // The chart is moved out of shown, so nothing after this may read shown->chart.
  m_chartPane.SetPlan(m_history.history, m_settings, replenishBonds, repayMargin,
                      std::move(shown->chart));
  // Comes last, so that whatever it does finds the grid, the labels and the chart already up to
  // date.
  OnResultsRecalculated();
}

// The rebalancing boxes are read from the controls because m_settings does not hold them. The lock
// boxes are not part of a plan.
Plan CCalculatorDlg::GetPlan() const {
  return {m_settings, m_checkReplenishBonds.SendMessage(BM_GETCHECK) == BST_CHECKED,
          m_checkRepayMargin.SendMessage(BM_GETCHECK) == BST_CHECKED, m_history};
}

// Replaces settings, history and boxes together, then recalculates once. The settings are assigned
// first because the field texts and the check marks below are made from them; the lock boxes stay
// as they are.
void CCalculatorDlg::LoadPlan(const Plan& plan) {
  m_settings = plan.settings;
  m_history = plan.history;
  CheckHistoryChoice();
  // Each SetWindowText below raises a change notification. Without this flag it would count as
  // typing, since no bit of m_programWrites is set here, and would run the field rules on a
  // half-filled window.
  m_loadingPlan = true;
  for (const InputField field :
       {InputField::InitialFunds, InputField::WithdrawalRate, InputField::AnnualExpenses,
        InputField::BondYears, InputField::MarginPremium, InputField::EarliestYear}) {
    EditOf(field).SetWindowText(FieldText(m_settings, field).c_str());
    EditOf(field).SetRefusal(std::string());  // it shows the value in use
  }
  m_loadingPlan = false;
  const auto check = [](bool on) { return on ? BST_CHECKED : wnd::BST_UNCHECKED; };
  m_checkUseMargin.SetCheck(check(m_settings.m_useMargin));
  m_checkReplenishBonds.SetCheck(check(plan.replenishBonds));
  m_checkRepayMargin.SetCheck(check(plan.repayMargin));
  // Both radio buttons are set from the one flag, so exactly one ends up checked, whichever was
  // before.
  m_radioPriceHigh.SetCheck(check(m_settings.m_sellAtHigh));
  m_radioKeepPace.SetCheck(check(!m_settings.m_sellAtHigh));
  // Setting a check mark sends no click notification, so the results have to be refreshed
  // explicitly.
  RecalculateResults();
}

// Stores the flows and the fee before the single recalculation, so no result is shown with only
// one of them changed. The recalculation also rewrites the summary line.
void CCalculatorDlg::SetOtherIncome(std::vector<Flow> flows, double feePercent) {
  m_settings.m_flows = std::move(flows);
  m_settings.m_feePercent = feePercent;
  RecalculateResults();
}

// The result of DoModal is not used: the flows dialog holds a reference to this one, and
// SetOtherIncome takes new flows and recalculates.
void CCalculatorDlg::OnIncomeAndSpending() {
  CFlowsDlg dlg(*this);
  dlg.DoModal();
}

void CCalculatorDlg::SetResultText(std::int32_t id, const std::string& text) {
  // Every cell ID is in the template (the dialog's tests hold it to that);
  // an edited template that lost one leaves that cell unwritten.
  if (wnd::CWnd* cell = GetDlgItem(id)) cell->SetWindowText(text.c_str());
}

// Any state other than clear counts as checked for the lock rules.
bool CCalculatorDlg::IsFundsLocked() const {
  return m_checkLockFunds.SendMessage(BM_GETCHECK) != 0;
}

// The locks are asked of the controls each time and have no copy in the settings, so clicking one
// needs no handler.
bool CCalculatorDlg::IsExpensesLocked() const {
  return m_checkLockExpenses.SendMessage(BM_GETCHECK) != 0;
}

// Marks the field for the length of the write, so that ApplyEditChange, called from within it,
// reports the program as origin.
void CCalculatorDlg::WriteFieldText(InputField field, const std::string& text) {
  // The edit answers the write with its change before SetWindowText
  // returns; that change is the program's own.
  const unsigned writing = m_programWrites;
  m_programWrites |= FieldBit(field);
  EditOf(field).SetWindowText(text.c_str());
  // Restores the earlier mask rather than clearing the bit, as writes can nest: if writing the
  // rate happens inside a write of the funds, the mask goes from funds to both and back to funds,
  // and an inner write of the same field keeps the outer one's mark.
  m_programWrites = writing;
}

void CCalculatorDlg::MarkRefused(InputField field, const std::string& note) {
  EditOf(field).SetRefusal(note);
}

void CCalculatorDlg::Recalculate() { RecalculateResults(); }

// Sets only the mark on the control. It neither changes m_settings nor recalculates, so the
// matching setting has to be made by the caller.
void CCalculatorDlg::CheckOpeningBox(OpeningBox box) {
  switch (box) {
    case OpeningBox::UseMargin:
      m_checkUseMargin.SetCheck(BST_CHECKED);
      return;
    case OpeningBox::KeepPace:
      m_radioKeepPace.SetCheck(BST_CHECKED);
      return;
    case OpeningBox::ReplenishBonds:
      m_checkReplenishBonds.SetCheck(BST_CHECKED);
      return;
    case OpeningBox::RepayMargin:
      m_checkRepayMargin.SetCheck(BST_CHECKED);
      return;
    case OpeningBox::LockFunds:
      m_checkLockFunds.SetCheck(BST_CHECKED);
      return;
  }
}

// EarliestYear leaves the switch for the final return, which also gives every path a valid
// reference; a field added without a case of its own would end up at the earliest-year edit.
wnd::CEdit& CCalculatorDlg::EditOf(InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return m_editInitialFunds;
    case InputField::WithdrawalRate:
      return m_editWithdrawalRate;
    case InputField::AnnualExpenses:
      return m_editAnnualExpenses;
    case InputField::BondYears:
      return m_editBondYears;
    case InputField::MarginPremium:
      return m_editMarginPremium;
    case InputField::EarliestYear:
      break;
  }
  return m_editEarliestYear;
}

}  // namespace kestrum
