// CCalculatorDlg's plan buttons: "Safe rates…" opens the solver's table
// for the plan; "Save plan…" keeps the plan with its Lock boxes as JSON,
// "Open plan…" shows a kept plan at once. A file that is refused changes
// nothing, and says why in a message box.
#include "dialog/calculator_dlg.h"
#include "dialog/safe_rates_dlg.h"
#include "files/save_file.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/shell_services.h"

namespace kestrum {
namespace {

// In dialog units, right of the path list's label.
constexpr int kSafeRatesLeft = 390;
// The buttons are 58 wide on a step of 60, which leaves 2 units between them: 390 to 448, 450 to
// 508, 510 to 568.
constexpr int kOpenPlanLeft = 450;
constexpr int kSavePlanLeft = 510;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 12;

constexpr char kPlanFilter[] = "kestrum plan (*.json)";
constexpr char kAllFilter[] = "All files (*.*)";

// A name without an ending takes the plan file's.
std::string PlanFileName(std::string path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // An ending counts if its dot lies after the name's first character and something follows it.
  // "plan.txt" stays as it is, while "plan" and ".plan" gain ".json". In "a.b/plan" the dot at 1
  // lies before the name's start at 4, so the result is "a.b/plan.json".
  if (dot != std::string::npos && dot > nameStart && dot + 1 < path.size()) return path;
  // Without this step "plan." would become "plan..json".
  if (!path.empty() && path.back() == '.') path.pop_back();
  return path + ".json";
}

}  // namespace

// Call it once the dialog's window exists: MapDialogRect needs it, and the buttons become its
// children.
void CCalculatorDlg::CreatePlanButtons(int top) {
  const auto pixels = [&](int left) {
    wnd::RECT rect{left, top, left + kButtonWidth, top + kButtonHeight};
    wnd::MapDialogRect(m_hWnd, &rect);
    return rect;
  };
  constexpr wnd::DWORD kButton = wnd::WS_VISIBLE | wnd::WS_TABSTOP | wnd::BS_PUSHBUTTON;
  m_buttonSafeRates.Create("Button", "Safe &rates\u2026", kButton, pixels(kSafeRatesLeft), this,
                           IDC_SAFE_RATES);
  wnd::SetToolTipText(m_buttonSafeRates.m_hWnd,
                      "For this plan, the highest safe rate of each horizon with its expenses, and "
                      "the funds that its expenses need.");
  m_buttonOpenPlan.Create("Button", "&Open plan\u2026", kButton, pixels(kOpenPlanLeft), this,
                          IDC_OPEN_PLAN);
  wnd::SetToolTipText(m_buttonOpenPlan.m_hWnd,
                      "Opens a plan kept with Save plan, or a kestrum-cli JSON result: every "
                      "field, box, Lock and the history at once.");
  m_buttonSavePlan.Create("Button", "Sa&ve plan\u2026", kButton, pixels(kSavePlanLeft), this,
                          IDC_SAVE_PLAN);
  wnd::SetToolTipText(m_buttonSavePlan.m_hWnd,
                      "Keeps the plan, its Locks and the history in a file (JSON) that the "
                      "calculator and kestrum-cli --plan open again.");
}

PlanFile CCalculatorDlg::GetPlanFile() const {
  const auto checked = [](const wnd::CButton& box) {
    return box.SendMessage(wnd::BM_GETCHECK) != wnd::BST_UNCHECKED;
  };
  // The three checks are matched by position, so they must keep the order funds, rate, expenses.
  // Any state other than BST_UNCHECKED counts as locked.
  return {GetPlan(),
          {checked(m_checkLockFunds), checked(m_checkLockRate), checked(m_checkLockExpenses)}};
}

void CCalculatorDlg::LoadPlanFile(const PlanFile& file) {
  // Setting a box's check raises no handler: the Locks change nothing
  // until the plan's own recalculation.
  const auto check = [](bool on) { return on ? wnd::BST_CHECKED : wnd::BST_UNCHECKED; };
  m_checkLockFunds.SetCheck(check(file.locks.initialFunds));
  m_checkLockRate.SetCheck(check(file.locks.withdrawalRate));
  m_checkLockExpenses.SetCheck(check(file.locks.annualExpenses));
  // Comes last, so that the recalculation finds the file's Locks in the boxes and not those of the
  // plan before.
  LoadPlan(file.plan);
}

// A refusal returns before any control is touched, so the plan on the screen stays whole. It is
// reported here, which is why OnOpenPlan can drop the result.
bool CCalculatorDlg::OpenPlanFile(const std::string& path) {
  const Checked<PlanFile> read = ReadPlanFile(path);
  if (const auto* refusal = std::get_if<Refusal>(&read)) {
    wnd::MessageBox(m_hWnd, refusal->message, "Open plan", wnd::MB_OK | wnd::MB_ICONWARNING);
    return false;
  }
  LoadPlanFile(std::get<PlanFile>(read));
  return true;
}

// Shows no message itself: the caller gets the reason and words its own. The reason pointer may be
// null, and the string behind it is written on failure alone.
bool CCalculatorDlg::SavePlanFile(const std::string& path, std::string* reason) const {
  const files::SaveResult result = files::SaveFile(path, PlanFileText(GetPlanFile()));
  if (!result.saved && reason) *reason = result.reason;
  return result.saved;
}

void CCalculatorDlg::OnOpenPlan() {
  std::string path;
  if (!wnd::GetOpenFileName(m_hWnd, "Open plan", {kPlanFilter, kAllFilter}, path)) return;
  OpenPlanFile(path);
}

void CCalculatorDlg::OnSafeRates() {
  // The table's dialog holds on to this one by reference; being local and modal, it is gone before
  // the handler returns.
  CSafeRatesDlg dlg(*this);
  dlg.DoModal();
}

void CCalculatorDlg::OnSavePlan() {
  wnd::SaveFileChoice choice;
  if (!wnd::GetSaveFileName(m_hWnd, "Save plan", "plan.json", {kPlanFilter, kAllFilter}, choice)) {
    return;
  }
  // The completed name is kept for the message below, which then names the file that was tried and
  // not what was typed.
  const std::string path = PlanFileName(choice.path);
  std::string reason;
  if (!SavePlanFile(path, &reason)) {
    wnd::MessageBox(m_hWnd, "The plan could not be saved as \"" + path + "\": " + reason + ".",
                    "Save plan", wnd::MB_OK | wnd::MB_ICONWARNING);
  }
}

}  // namespace kestrum
