// CFlowsDlg, "Income and spending…": the plan's other income and spending
// in a list, the fields of the item chosen in it (or of the one about to
// be added), Add, Change and Remove, and the yearly fee. Each of those
// buttons, and each fee the field takes, changes the calculator's plan at
// once, which recalculates as an edit of its own fields does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/path_simulation.h"
#include "wnd/controls.h"
#include "wnd/dialog.h"
#include "wnd/list_ctrl.h"

namespace kestrum {

class CCalculatorDlg;

// The list view, made at run time under its label.
inline constexpr int IDC_FLOW_LIST = 1330;

// The fields whose text the window reads.
enum class FlowField { Amount, FirstYear, LastYear, Fee };

// A field's text read whole, in the forms the calculator's own fields take
// (an amount as the expenses, "$20,000"; a year as the earliest year; the
// fee as the rate, "0.5%"), within kestrum-cli's limits: an amount finite
// and above 0, a first year from 1, a last year blank (to the end) or not
// before firstYear, a fee from 0 to below 100.
struct FlowFieldReading {
  std::optional<double> value;  // none for a blank last year, or when refused
  std::string refusal;          // why the text is refused; empty when taken
};
FlowFieldReading ReadFlowField(FlowField field, std::string_view text, std::int32_t firstYear = 1);

// The list's texts for a flow: "income $20,000", "from year 8", "prices".
std::string FlowAmountText(const Flow& flow);
std::string FlowYearsWords(const Flow& flow);

class CFlowsDlg : public wnd::CDialog {
 public:
  explicit CFlowsDlg(CCalculatorDlg& calculator);

 protected:
  wnd::BOOL OnInitDialog() override;
  void DoDataExchange(wnd::CDataExchange* pDX) override;
  void OnSelectFlow();
  void OnDirection();
  void OnGrowth();
  void OnChangeName();
  void OnChangeAmount();
  void OnChangeFirstYear();
  void OnChangeLastYear();
  void OnChangeFee();
  void OnAdd();
  void OnChange();
  void OnRemove();
  void OnClose();
  // At another scale (user::ChangeDpi): the list and its columns where
  // their dialog units now put them, as the template's controls are.
  wnd::LRESULT OnDpiChanged(wnd::WPARAM wParam, wnd::LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // The flow the fields describe, or none while one of them is refused or
  // the amount is missing (the fields' marks then say why).
  std::optional<Flow> FieldsFlow();
  // Marks the last year refused while it ends before the first year.
  void CheckLastYear();
  // The calculator computes with the list and the fee, and the list shows
  // them, the row given selected.
  void Apply(int selected);
  void PlaceList();
  void ShowFlows(int selected);
  void ShowFields(const Flow& flow);
  void EnableButtons();
  std::string FieldInUse(FlowField field) const;

  CCalculatorDlg& m_calculator;
  wnd::CListCtrl m_list;
  wnd::CButton m_radioIncome;
  wnd::CButton m_radioSpending;
  wnd::CEdit m_editName;
  wnd::CEdit m_editAmount;
  wnd::CEdit m_editFirstYear;
  wnd::CEdit m_editLastYear;
  wnd::CButton m_radioPrices;
  wnd::CButton m_radioFixed;
  wnd::CButton m_radioFixedThenPrices;
  wnd::CButton m_buttonAdd;
  wnd::CButton m_buttonChange;
  wnd::CButton m_buttonRemove;
  wnd::CEdit m_editFee;

  std::vector<Flow> m_flows;
  double m_feePercent = 0;
  // What the fields hold, as last taken.
  bool m_income = true;
  std::optional<double> m_amount;
  std::int32_t m_firstYear = 1;
  std::optional<std::int32_t> m_lastYear;
  FlowGrowth m_growth = FlowGrowth::Prices;
  std::string m_name;
  bool m_showing = false;  // the program writes the fields
};

}  // namespace kestrum
