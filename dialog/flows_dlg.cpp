/*
 * Lets the user edit the calculator's other income, spending and yearly fee on a copy taken in
 * OnInitDialog. A typed number goes through ReadFlowField: a value it takes is stored in the
 * matching member, while a refused one leaves that member alone and marks the field. Add and
 * Change build a flow from those members through FieldsFlow, put it into m_flows and call Apply,
 * which hands flows and fee to the calculator and then rebuilds the list. m_showing is raised
 * around the program's own writes to the fields, so that the change handlers do not take them for
 * typing.
 */
#include "dialog/flows_dlg.h"

#include <cmath>
#include <utility>

#include "dialog/calculator_dlg.h"
#include "model/format_text.h"
#include "model/plan_flows.h"
#include "model/text_parsing.h"
#include "res/resource.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/pointer_messages.h"
#include "wnd/window.h"

namespace kestrum {
namespace {

using wnd::BST_CHECKED;
using wnd::BST_UNCHECKED;

// In dialog units: the list between its label and the fields, its four
// columns sharing its width less room for a vertical scroll bar.
constexpr wnd::RECT kListRect{7, 17, 293, 97};
// The widths add up to 276 of the list's 286 units (293 - 7), which leaves 10 for the scroll bar.
constexpr int kColumnWidths[] = {78, 74, 62, 62};

// Why a text is no number of the form as a whole, in the calculator's words.
std::string WhyNotWritten(std::string_view text, WrittenForm form) {
  if (IsBlankText(text)) return "Empty";
  // A leading "$" is part of the money form, so it is skipped before the text is judged: "$12x" is
  // tested as "12x".
  if (form.dollar) {
    const std::size_t first = SkipBlanks(text);
    if (first < text.size() && text[first] == '$') text.remove_prefix(first + 1);
  }
  return BeginsWithNumber(text) ? "Not a number as a whole" : "Not a number";
}

FlowFieldReading Refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

// WrittenNumber first checks the form and gives the number as plain text, then the plain reader
// converts it; a text that passes the first step and fails the second is reported as too large.
// firstYear matters for LastYear alone.
FlowFieldReading ReadFlowField(FlowField field, std::string_view text, std::int32_t firstYear) {
  switch (field) {
    case FlowField::Amount: {
      const std::optional<std::string> written = WrittenNumber(text, kMoneyForm);
      if (!written) return Refused(WhyNotWritten(text, kMoneyForm));
      const std::optional<double> amount = ReadPlainDecimal(*written);
      if (!amount) return Refused("Too large");
      // Written as a negated comparison, so that NaN, which fails every ordered comparison, would
      // be refused as well.
      if (!(*amount > 0)) return Refused("Not above zero");
      return {amount, {}};
    }
    case FlowField::FirstYear:
    case FlowField::LastYear: {
      // Neither a value nor a refusal: CheckLastYear takes this pair to mean that the flow runs to
      // the end.
      if (field == FlowField::LastYear && IsBlankText(text)) return {};
      const std::optional<std::string> written = WrittenNumber(text, kYearForm);
      if (!written) return Refused(WhyNotWritten(text, kYearForm));
      const std::optional<std::int32_t> year = ReadPlainInteger(*written);
      if (!year) return Refused("Too large");
      if (*year < 1) return Refused("Below 1, the first year of every path");
      // The same year is allowed: with a first year of 8, "8" is taken and "7" is refused.
      if (field == FlowField::LastYear && *year < firstYear) {
        return Refused("Before the first year, " + std::to_string(firstYear));
      }
      // A double holds any 32-bit integer exactly, so the handlers can cast the year back without
      // loss.
      return {static_cast<double>(*year), {}};
    }
    case FlowField::Fee: {
      const std::optional<std::string> written = WrittenNumber(text, kPercentForm);
      if (!written) return Refused(WhyNotWritten(text, kPercentForm));
      const std::optional<double> fee = ReadPlainDecimal(*written);
      if (!fee) return Refused("Too large");
      if (*fee < 0) return Refused("Below zero");
      if (!(*fee < 100)) return Refused("Not below 100");
      return {fee, {}};
    }
  }
  return {};
}

// The sign of the amount carries the direction: -500 is worded as spending of 500. Zero counts as
// income, as it does in ShowFields.
std::string FlowAmountText(const Flow& flow) {
  return (flow.amount < 0 ? "spending " : "income ") + MoneyText(std::fabs(flow.amount));
}

// First year 3 gives "from year 3" without a last year, "year 3" with last year 3, and "years 3–7"
// with last year 7.
std::string FlowYearsWords(const Flow& flow) {
  const std::string first = std::to_string(flow.firstYear);
  if (!flow.lastYear) return "from year " + first;
  if (*flow.lastYear == flow.firstYear) return "year " + first;
  return "years " + first + "\u2013" + std::to_string(*flow.lastYear);
}

BEGIN_MESSAGE_MAP(CFlowsDlg, wnd::CDialog)
ON_CONTROL(wnd::LVN_ITEMCHANGED, IDC_FLOW_LIST, &CFlowsDlg::OnSelectFlow)
ON_BN_CLICKED(IDC_FLOW_INCOME, &CFlowsDlg::OnDirection)
ON_BN_CLICKED(IDC_FLOW_SPENDING, &CFlowsDlg::OnDirection)
ON_BN_CLICKED(IDC_FLOW_PRICES, &CFlowsDlg::OnGrowth)
ON_BN_CLICKED(IDC_FLOW_FIXED, &CFlowsDlg::OnGrowth)
ON_BN_CLICKED(IDC_FLOW_FIXED_THEN_PRICES, &CFlowsDlg::OnGrowth)
ON_EN_CHANGE(IDC_FLOW_NAME, &CFlowsDlg::OnChangeName)
ON_EN_CHANGE(IDC_FLOW_AMOUNT, &CFlowsDlg::OnChangeAmount)
ON_EN_CHANGE(IDC_FLOW_FIRST_YEAR, &CFlowsDlg::OnChangeFirstYear)
ON_EN_CHANGE(IDC_FLOW_LAST_YEAR, &CFlowsDlg::OnChangeLastYear)
ON_EN_CHANGE(IDC_FLOW_FEE, &CFlowsDlg::OnChangeFee)
ON_BN_CLICKED(IDC_FLOW_ADD, &CFlowsDlg::OnAdd)
ON_BN_CLICKED(IDC_FLOW_CHANGE, &CFlowsDlg::OnChange)
ON_BN_CLICKED(IDC_FLOW_REMOVE, &CFlowsDlg::OnRemove)
ON_BN_CLICKED(IDC_FLOWS_CLOSE, &CFlowsDlg::OnClose)
ON_MESSAGE(wnd::WM_DPICHANGED, &CFlowsDlg::OnDpiChanged)
END_MESSAGE_MAP()

CFlowsDlg::CFlowsDlg(CCalculatorDlg& calculator)
    : wnd::CDialog(IDD_FLOWS, &calculator), m_calculator(calculator) {}

// m_list is not bound here, because it is no control of the template: OnInitDialog creates it.
void CFlowsDlg::DoDataExchange(wnd::CDataExchange* pDX) {
  wnd::DDX_Control(pDX, IDC_FLOW_INCOME, m_radioIncome);
  wnd::DDX_Control(pDX, IDC_FLOW_SPENDING, m_radioSpending);
  wnd::DDX_Control(pDX, IDC_FLOW_NAME, m_editName);
  wnd::DDX_Control(pDX, IDC_FLOW_AMOUNT, m_editAmount);
  wnd::DDX_Control(pDX, IDC_FLOW_FIRST_YEAR, m_editFirstYear);
  wnd::DDX_Control(pDX, IDC_FLOW_LAST_YEAR, m_editLastYear);
  wnd::DDX_Control(pDX, IDC_FLOW_PRICES, m_radioPrices);
  wnd::DDX_Control(pDX, IDC_FLOW_FIXED, m_radioFixed);
  wnd::DDX_Control(pDX, IDC_FLOW_FIXED_THEN_PRICES, m_radioFixedThenPrices);
  wnd::DDX_Control(pDX, IDC_FLOW_ADD, m_buttonAdd);
  wnd::DDX_Control(pDX, IDC_FLOW_CHANGE, m_buttonChange);
  wnd::DDX_Control(pDX, IDC_FLOW_REMOVE, m_buttonRemove);
  wnd::DDX_Control(pDX, IDC_FLOW_FEE, m_editFee);
}

wnd::BOOL CFlowsDlg::OnInitDialog() {
  // The lines below write to the template's controls, so they must not run when the base class
  // fails to set the dialog up.
  if (!wnd::CDialog::OnInitDialog()) return wnd::FALSE;
  const CalculatorSettings& settings = m_calculator.GetSettings();
  // A copy: edits reach the calculator through Apply and not by changing its settings in place.
  m_flows = settings.m_flows;
  m_feePercent = settings.m_feePercent;

  // Created with an empty rectangle and, below, with columns of width 0; PlaceList gives both
  // their sizes.
  m_list.Create(wnd::WC_LISTVIEW, "",
                wnd::WS_VISIBLE | wnd::WS_BORDER | wnd::WS_TABSTOP | wnd::LVS_REPORT |
                    wnd::LVS_SINGLESEL | wnd::LVS_NOSORTHEADER,
                {0, 0, 0, 0}, this, IDC_FLOW_LIST);
  const char* const headings[] = {"Name", "Amount a year", "Years", "Grows with"};
  for (int c = 0; c < 4; ++c) {
    m_list.InsertColumn(c, headings[c], c == 1 ? wnd::LVCFMT_RIGHT : wnd::LVCFMT_LEFT, 0);
  }
  // Comes after the columns are inserted, since it sets their widths by index.
  PlaceList();
  m_list.SetEmptyText("None yet: fill in the fields below and press Add");
  // Made after the template's controls, the list has no label before it:
  // it is named by the one above it.
  wnd::SetAccessibleName(m_list.m_hWnd, "Other income and spending, added up in this order");
  wnd::SetAccessibleGroupName(m_radioIncome.m_hWnd, "Income or spending");
  wnd::SetAccessibleGroupName(m_radioPrices.m_hWnd, "Grows");

  m_showing = true;
  m_editFee.SetWindowText(ShortestDecimal(m_feePercent).c_str());
  m_showing = false;
  // Income from the first year to the end with prices, its amount to type.
  ShowFields(Flow{});
  // ShowFields has just written the default flow's amount, so the field is blanked afterwards.
  // With m_showing up, OnChangeAmount does not mark the blank field as refused when the window
  // opens, but it does not touch m_amount either, which is why that is reset by hand.
  m_showing = true;
  m_editAmount.SetWindowText("");
  m_showing = false;
  m_amount.reset();
  ShowFlows(-1);
  return wnd::TRUE;
}

// Runs when the dialog opens and again at a change of scale, so the positions are worked out from
// dialog units each time and no pixel size is kept.
void CFlowsDlg::PlaceList() {
  wnd::RECT rect = kListRect;
  wnd::MapDialogRect(m_hWnd, &rect);
  m_list.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
  for (int c = 0; c < 4; ++c) {
    // MapDialogRect converts rectangles, so a width is passed as the right edge of one that starts
    // at 0.
    wnd::RECT width{0, 0, kColumnWidths[c], 0};
    wnd::MapDialogRect(m_hWnd, &width);
    m_list.SetColumnWidth(c, width.right);
  }
}

wnd::LRESULT CFlowsDlg::OnDpiChanged(wnd::WPARAM, wnd::LPARAM) {
  PlaceList();
  return 0;
}

// Sets the members directly, because the change handlers that would fill them are held off while
// the texts are written. The signed amount is split into a direction and a size: -500 selects
// spending and shows 500.
void CFlowsDlg::ShowFields(const Flow& flow) {
  m_income = flow.amount >= 0;
  m_amount = std::fabs(flow.amount);
  m_firstYear = flow.firstYear;
  m_lastYear = flow.lastYear;
  m_growth = flow.growth;
  m_name = flow.name;
  m_showing = true;
  m_radioIncome.SetCheck(m_income ? BST_CHECKED : BST_UNCHECKED);
  m_radioSpending.SetCheck(m_income ? BST_UNCHECKED : BST_CHECKED);
  m_radioPrices.SetCheck(m_growth == FlowGrowth::Prices ? BST_CHECKED : BST_UNCHECKED);
  m_radioFixed.SetCheck(m_growth == FlowGrowth::Fixed ? BST_CHECKED : BST_UNCHECKED);
  m_radioFixedThenPrices.SetCheck(m_growth == FlowGrowth::FixedThenPrices ? BST_CHECKED
                                                                          : BST_UNCHECKED);
  m_editName.SetWindowText(m_name.c_str());
  m_editAmount.SetWindowText(ShortestDecimal(*m_amount).c_str());
  m_editFirstYear.SetWindowText(std::to_string(m_firstYear).c_str());
  // The temporary string lives until the end of the full expression, so its c_str() is still valid
  // during the call.
  m_editLastYear.SetWindowText(m_lastYear ? std::to_string(*m_lastYear).c_str() : "");
  m_showing = false;
  // The texts written are the values in use.
  for (wnd::CEdit* edit : {&m_editAmount, &m_editFirstYear, &m_editLastYear}) {
    // An old mark left standing would make FieldsFlow turn the flow down, and the handlers that
    // normally clear it did not run.
    edit->SetRefusal(std::string());
  }
}

// Rebuilds the list from m_flows in order, so that row i shows m_flows[i]; the handlers rely on
// this when they use a row as an index. A negative selected leaves no row chosen.
void CFlowsDlg::ShowFlows(int selected) {
  // Drawing is off while the rows are replaced, so the half-filled list is not painted.
  m_list.SetRedraw(wnd::FALSE);
  m_list.DeleteAllItems();
  for (std::size_t i = 0; i < m_flows.size(); ++i) {
    const Flow& flow = m_flows[i];
    const int row = m_list.InsertItem(static_cast<int>(i), flow.name.c_str());
    m_list.SetItemText(row, 1, FlowAmountText(flow).c_str());
    m_list.SetItemText(row, 2, FlowYearsWords(flow).c_str());
    m_list.SetItemText(row, 3, GrowthWord(flow.growth));
  }
  m_list.SetRedraw(wnd::TRUE);
  // The selection comes back as LVN_ITEMCHANGED, and OnSelectFlow then fills the fields from the
  // stored flow.
  if (selected >= 0) m_list.SetItemState(selected, wnd::LVIS_SELECTED, wnd::LVIS_SELECTED);
  // Must follow the selection, which it reads.
  EnableButtons();
}

void CFlowsDlg::EnableButtons() {
  const bool chosen = m_list.GetNextItem(-1, wnd::LVNI_SELECTED) >= 0;
  m_buttonAdd.EnableWindow(m_flows.size() < static_cast<std::size_t>(kMaxFlows));
  m_buttonChange.EnableWindow(chosen);
  m_buttonRemove.EnableWindow(chosen);
}

// Words the value last taken for a field; the change handlers append it to the reason for a
// refusal.
std::string CFlowsDlg::FieldInUse(FlowField field) const {
  switch (field) {
    case FlowField::Amount:
      return m_amount ? "Add and Change use " + MoneyText(*m_amount)
                      : "Add and Change need an amount above 0";
    case FlowField::FirstYear:
      return "Add and Change use year " + std::to_string(m_firstYear);
    case FlowField::LastYear:
      return m_lastYear ? "Add and Change use year " + std::to_string(*m_lastYear)
                        : "Add and Change use to the end";
    // The fee leaves the switch for the return below, worded differently because a fee goes into
    // the plan as soon as it is taken.
    case FlowField::Fee:
      break;
  }
  return "the results are for a fee of " + ShortestDecimal(m_feePercent) + "%";
}

void CFlowsDlg::OnSelectFlow() {
  const int row = m_list.GetNextItem(-1, wnd::LVNI_SELECTED);
  // The notification also comes when a row loses its selection. With no row chosen the fields keep
  // their contents, and just the buttons are updated.
  if (row >= 0 && row < static_cast<int>(m_flows.size())) {
    ShowFields(m_flows[static_cast<std::size_t>(row)]);
  }
  EnableButtons();
}

// Both buttons of the pair lead here, so the state is read from a button and not from which one
// was clicked.
void CFlowsDlg::OnDirection() { m_income = m_radioIncome.GetCheck() == BST_CHECKED; }

void CFlowsDlg::OnGrowth() {
  m_growth = m_radioFixed.GetCheck() == BST_CHECKED             ? FlowGrowth::Fixed
             : m_radioFixedThenPrices.GetCheck() == BST_CHECKED ? FlowGrowth::FixedThenPrices
                                                                : FlowGrowth::Prices;
}

// Any text will do as a name, so this field is never marked as refused.
void CFlowsDlg::OnChangeName() {
  if (!m_showing) m_name = wnd::GetWindowText(m_editName.m_hWnd);
}

void CFlowsDlg::OnChangeAmount() {
  if (m_showing) return;
  const FlowFieldReading read =
      ReadFlowField(FlowField::Amount, wnd::GetWindowText(m_editAmount.m_hWnd));
  // A refused text keeps the last good amount: after "500", typing "500x" leaves m_amount at 500
  // and sets the mark, which holds FieldsFlow back.
  if (read.value) m_amount = read.value;
  m_editAmount.SetRefusal(read.value ? std::string()
                                     : read.refusal + ": " + FieldInUse(FlowField::Amount));
}

void CFlowsDlg::OnChangeFirstYear() {
  if (m_showing) return;
  const FlowFieldReading read =
      ReadFlowField(FlowField::FirstYear, wnd::GetWindowText(m_editFirstYear.m_hWnd));
  if (read.value) m_firstYear = static_cast<std::int32_t>(*read.value);
  m_editFirstYear.SetRefusal(read.value ? std::string()
                                        : read.refusal + ": " + FieldInUse(FlowField::FirstYear));
  // Has to come after m_firstYear is updated, since that is the limit the last year is checked
  // against.
  CheckLastYear();
}

void CFlowsDlg::OnChangeLastYear() {
  if (!m_showing) CheckLastYear();
}

void CFlowsDlg::CheckLastYear() {
  // Read again whenever the first year changes: a last year before it is
  // refused, and taken once the first year no longer comes after it.
  const FlowFieldReading read =
      ReadFlowField(FlowField::LastYear, wnd::GetWindowText(m_editLastYear.m_hWnd), m_firstYear);
  // Tests the refusal and not the value, because a blank text has neither and must clear
  // m_lastYear.
  if (read.refusal.empty()) {
    m_lastYear = read.value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*read.value))
                            : std::nullopt;
  }
  // A year in use that the new first year comes after is no longer one.
  std::string inUse = FieldInUse(FlowField::LastYear);
  // With 10 in use and the first year changed to 12, "10" is refused but m_lastYear is still 10,
  // so the message must not offer it.
  if (m_lastYear && *m_lastYear < m_firstYear) inUse = "Add and Change wait for a year to use";
  m_editLastYear.SetRefusal(read.refusal.empty() ? std::string() : read.refusal + ": " + inUse);
}

void CFlowsDlg::OnChangeFee() {
  if (m_showing) return;
  const FlowFieldReading read = ReadFlowField(FlowField::Fee, wnd::GetWindowText(m_editFee.m_hWnd));
  if (!read.value) {
    m_editFee.SetRefusal(read.refusal + ": " + FieldInUse(FlowField::Fee));
    return;
  }
  m_editFee.SetRefusal(std::string());
  // The same number written another way, such as "0.50" after "0.5", needs no new calculation.
  if (*read.value == m_feePercent) return;
  m_feePercent = *read.value;
  // Passes the current row on, so that it is selected again after the list is rebuilt.
  Apply(m_list.GetNextItem(-1, wnd::LVNI_SELECTED));
}

std::optional<Flow> CFlowsDlg::FieldsFlow() {
  // The amount is missing without a mark when nothing has been typed since the window opened.
  // Setting the mark here tells the user why and makes the loop below return, so m_amount holds a
  // value wherever it is dereferenced further down.
  if (!m_amount && m_editAmount.GetRefusal().empty()) {
    m_editAmount.SetRefusal("Empty: " + FieldInUse(FlowField::Amount));
  }
  for (const wnd::CEdit* edit : {&m_editAmount, &m_editFirstYear, &m_editLastYear}) {
    if (!edit->GetRefusal().empty()) return std::nullopt;
  }
  Flow flow;
  // Puts the direction back into the sign, the reverse of the split in ShowFields.
  flow.amount = m_income ? *m_amount : -*m_amount;
  flow.firstYear = m_firstYear;
  flow.lastYear = m_lastYear;
  flow.growth = m_growth;
  flow.name = m_name;
  return flow;
}

void CFlowsDlg::OnAdd() {
  // Repeats the limit by which EnableButtons disables Add, so the list cannot grow past kMaxFlows
  // through this handler.
  if (m_flows.size() >= static_cast<std::size_t>(kMaxFlows)) return;
  const std::optional<Flow> flow = FieldsFlow();
  if (!flow) return;
  m_flows.push_back(*flow);
  // The new flow is the last row: with three flows it is row 2.
  Apply(static_cast<int>(m_flows.size()) - 1);
}

void CFlowsDlg::OnChange() {
  const int row = m_list.GetNextItem(-1, wnd::LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(m_flows.size())) return;
  const std::optional<Flow> flow = FieldsFlow();
  if (!flow) return;
  m_flows[static_cast<std::size_t>(row)] = *flow;
  Apply(row);
}

void CFlowsDlg::OnRemove() {
  const int row = m_list.GetNextItem(-1, wnd::LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(m_flows.size())) return;
  m_flows.erase(m_flows.begin() + row);
  // The rows after the removed one have moved up, so no row is chosen instead of silently picking
  // its neighbour.
  Apply(-1);
}

// Flows and fee go over together, even if just one of them changed. Callers update m_flows or
// m_feePercent first and pass a row of the changed list, or -1.
void CFlowsDlg::Apply(int selected) {
  m_calculator.SetOtherIncome(m_flows, m_feePercent);
  ShowFlows(selected);
}

// Closing undoes nothing despite the cancel code, because Apply has already passed on the changes.
void CFlowsDlg::OnClose() { EndDialog(wnd::IDCANCEL); }

}  // namespace kestrum
