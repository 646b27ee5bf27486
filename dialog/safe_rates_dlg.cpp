/*
 * Fills a table with one row per horizon, giving the safe withdrawal rate and the funds needed at
 * a survival target. A typed target passes through ReadSurvivalTarget to Recompute, which solves
 * both questions for the calculator's current plan, keeps the answers in m_rates and m_funds and
 * writes the cells. The buttons in the rows turn a kept answer into a changed plan, load it into
 * the calculator and call Recompute again, so the table and the kept answers stay in step with the
 * plan.
 */
#include "dialog/safe_rates_dlg.h"

#include "dialog/calculator_dlg.h"
#include "model/format_text.h"
#include "model/text_parsing.h"
#include "res/resource.h"
#include "wnd/window.h"

namespace kestrum {
namespace {

// The arrays below run in parallel: entry h of each belongs to the same row as m_rates[h] and
// m_funds[h], so their order must match the order of the solver's horizons.
constexpr int kHorizonIds = 5;
constexpr int kStartsIds[kHorizonIds] = {IDC_SAFE_STARTS_10, IDC_SAFE_STARTS_20, IDC_SAFE_STARTS_30,
                                         IDC_SAFE_STARTS_40, IDC_SAFE_STARTS_50};
constexpr int kRateIds[kHorizonIds] = {IDC_SAFE_RATE_10, IDC_SAFE_RATE_20, IDC_SAFE_RATE_30,
                                       IDC_SAFE_RATE_40, IDC_SAFE_RATE_50};
constexpr int kExpensesIds[kHorizonIds] = {IDC_SAFE_EXPENSES_10, IDC_SAFE_EXPENSES_20,
                                           IDC_SAFE_EXPENSES_30, IDC_SAFE_EXPENSES_40,
                                           IDC_SAFE_EXPENSES_50};
constexpr int kFundsIds[kHorizonIds] = {IDC_SAFE_FUNDS_10, IDC_SAFE_FUNDS_20, IDC_SAFE_FUNDS_30,
                                        IDC_SAFE_FUNDS_40, IDC_SAFE_FUNDS_50};
constexpr int kUseRateIds[kHorizonIds] = {IDC_USE_RATE_10, IDC_USE_RATE_20, IDC_USE_RATE_30,
                                          IDC_USE_RATE_40, IDC_USE_RATE_50};
constexpr int kUseFundsIds[kHorizonIds] = {IDC_USE_FUNDS_10, IDC_USE_FUNDS_20, IDC_USE_FUNDS_30,
                                           IDC_USE_FUNDS_40, IDC_USE_FUNDS_50};
// Recompute loops up to kHorizonCount over these arrays, so a horizon added to the solver alone
// stops the build instead of reading past their ends.
static_assert(kHorizonIds == kHorizonCount);

std::string RateText(std::int32_t step) { return FormatText("%.2f%%", RateOfStep(step)); }

// What a cell says where a scan found no step: no start year to scan, or
// survival short already at the first step.
std::string NoAnswer(const SafeRate& answer) {
  return answer.startYears == 0 ? "no start years" : "none";
}

}  // namespace

// Peels the text from the outside in: " 95 % " becomes "95 %", then "95 ", then "95". One percent
// sign is removed at most, so "95%%" is left as "95%", which is no integer.
std::optional<std::int32_t> ReadSurvivalTarget(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An empty or blank text has to leave here, since substr throws when it is given npos as its
  // start.
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.ends_with('%')) text.remove_suffix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  if (!IsPlainInteger(text)) return std::nullopt;
  const std::optional<std::int32_t> value = ReadPlainInteger(text);
  // An integer too large to read has no value and is refused like one out of range.
  if (!value || *value < 1 || *value > 100) return std::nullopt;
  return value;
}

BEGIN_MESSAGE_MAP(CSafeRatesDlg, wnd::CDialog)
ON_EN_CHANGE(IDC_SAFE_TARGET, &CSafeRatesDlg::OnChangeTarget)
ON_BN_CLICKED(IDC_USE_RATE_10, &CSafeRatesDlg::OnUseRateOf<0>)
ON_BN_CLICKED(IDC_USE_RATE_20, &CSafeRatesDlg::OnUseRateOf<1>)
ON_BN_CLICKED(IDC_USE_RATE_30, &CSafeRatesDlg::OnUseRateOf<2>)
ON_BN_CLICKED(IDC_USE_RATE_40, &CSafeRatesDlg::OnUseRateOf<3>)
ON_BN_CLICKED(IDC_USE_RATE_50, &CSafeRatesDlg::OnUseRateOf<4>)
ON_BN_CLICKED(IDC_USE_FUNDS_10, &CSafeRatesDlg::OnUseFundsOf<0>)
ON_BN_CLICKED(IDC_USE_FUNDS_20, &CSafeRatesDlg::OnUseFundsOf<1>)
ON_BN_CLICKED(IDC_USE_FUNDS_30, &CSafeRatesDlg::OnUseFundsOf<2>)
ON_BN_CLICKED(IDC_USE_FUNDS_40, &CSafeRatesDlg::OnUseFundsOf<3>)
ON_BN_CLICKED(IDC_USE_FUNDS_50, &CSafeRatesDlg::OnUseFundsOf<4>)
ON_BN_CLICKED(IDC_SAFE_CLOSE, &CSafeRatesDlg::OnClose)
END_MESSAGE_MAP()

CSafeRatesDlg::CSafeRatesDlg(CCalculatorDlg& calculator)
    : wnd::CDialog(IDD_SAFE_RATES, &calculator), m_calculator(calculator) {}

// The target is the one control kept as a member; the table's cells and buttons are reached by
// their ids.
void CSafeRatesDlg::DoDataExchange(wnd::CDataExchange* pDX) {
  wnd::DDX_Control(pDX, IDC_SAFE_TARGET, m_editTarget);
}

wnd::BOOL CSafeRatesDlg::OnInitDialog() {
  wnd::CDialog::OnInitDialog();
  // The write comes back as the field's change, which computes the table.
  m_editTarget.SetWindowText(std::to_string(m_target).c_str());
  return wnd::TRUE;
}

void CSafeRatesDlg::OnChangeTarget() {
  const std::optional<std::int32_t> target =
      ReadSurvivalTarget(wnd::GetWindowText(m_editTarget.m_hWnd));
  // A refused text changes neither m_target nor the table, and the message names the target the
  // table is still for.
  if (!target) {
    m_editTarget.SetRefusal("Not a whole percent from 1 to 100: the table is for " +
                            std::to_string(m_target) + "%");
    return;
  }
  m_editTarget.SetRefusal(std::string());
  // Stored before Recompute, which reads the target from the member.
  m_target = *target;
  Recompute();
}

// Asks the calculator for its plan afresh each time, so that the changes made by the row buttons
// are seen. Both solvers get the same plan and target, which keeps the two halves of a row
// comparable.
void CSafeRatesDlg::Recompute() {
  const Plan plan = m_calculator.GetPlan();
  const CalculatorSettings& s = plan.settings;
  m_rates = SolveSafeRates(*plan.history, s, plan.replenishBonds, plan.repayMargin, m_target);
  m_funds = SolveFundsNeeded(*plan.history, s, plan.replenishBonds, plan.repayMargin, m_target);
  const auto set = [this](int id, const std::string& text) {
    if (wnd::CWnd* item = GetDlgItem(id)) item->SetWindowText(text.c_str());
  };
  set(IDC_SAFE_PLAN, "Safe rates for funds of " + MoneyText(s.m_initialFunds) +
                         ", and the funds that expenses of " + MoneyText(s.m_annualExpenses) +
                         " a year need, over " + HistoryLabel(plan.history) + ".");
  for (int h = 0; h < kHorizonCount; ++h) {
    const SafeRate& rate = m_rates[h];
    const SafeRate& funds = m_funds[h];
    set(kStartsIds[h], std::to_string(rate.startYears));
    set(kRateIds[h], rate.safeStep > 0 ? RateText(rate.safeStep) : NoAnswer(rate));
    set(kExpensesIds[h],
        rate.safeStep > 0 ? MoneyText(ExpensesFromRate(s.m_initialFunds, RateOfStep(rate.safeStep)))
                          : std::string());
    set(kFundsIds[h], funds.safeStep > 0
                          ? MoneyText(FundsOfStep(s.m_annualExpenses, funds.safeStep))
                          : NoAnswer(funds));
    // A step of 0 means no answer, so there is nothing for the button to put into the plan.
    GetDlgItem(kUseRateIds[h])->EnableWindow(rate.safeStep > 0);
    GetDlgItem(kUseFundsIds[h])->EnableWindow(funds.safeStep > 0);
  }
}

// Works on a local copy of the plan, which takes effect when LoadPlan is called.
void CSafeRatesDlg::OnUseRate(int horizon) {
  const std::int32_t step = m_rates[horizon].safeStep;
  if (step <= 0) return;
  // The row's own figures: the funds kept, the expenses of that rate.
  Plan plan = m_calculator.GetPlan();
  CalculatorSettings& s = plan.settings;
  s.m_withdrawalRate = RateOfStep(step);
  // Uses the rate set on the line before, so the two must stay in this order.
  s.m_annualExpenses = ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate);
  m_calculator.LoadPlan(plan);
  // The expenses have changed and the funds needed depend on them, so that column has to be solved
  // again.
  Recompute();
}

void CSafeRatesDlg::OnUseFunds(int horizon) {
  const std::int32_t step = m_funds[horizon].safeStep;
  if (step <= 0) return;
  // The expenses kept; the rate follows from the funds as the window's does.
  Plan plan = m_calculator.GetPlan();
  CalculatorSettings& s = plan.settings;
  s.m_initialFunds = FundsOfStep(s.m_annualExpenses, step);
  // Derived from the new funds; computed before they are set, the rate would belong to the old
  // ones.
  s.m_withdrawalRate = RateFromExpenses(s.m_annualExpenses, s.m_initialFunds);
  m_calculator.LoadPlan(plan);
  Recompute();
}

// The cancel code takes nothing back: plans loaded by the row buttons stay in the calculator.
void CSafeRatesDlg::OnClose() { EndDialog(wnd::IDCANCEL); }

}  // namespace kestrum
