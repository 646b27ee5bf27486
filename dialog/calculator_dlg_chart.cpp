// CCalculatorDlg's chart pane: its controls right of the template's, the
// horizon it charts (its own buttons, or a click into a column of the
// grid), start-year dollars, and the selected path's list.
#include "chart/path_list.h"
#include "dialog/calculator_dlg.h"
#include "model/result_column.h"
#include "wnd/child_window.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"

namespace kestrum {
namespace {

// In dialog units, as the template measures: the pane's column starts
// right of the template's 320 units and is as tall as the dialog. The
// history row stands above the chart's own controls.
constexpr int kPaneLeft = 322;
constexpr int kPaneRight = 584;
constexpr int kDialogWidth = kPaneRight + 6;
constexpr int kHistoryTop = 7;
constexpr int kControlsTop = 20;
constexpr int kChartTop = 33;
constexpr int kChartBottom = 150;
constexpr int kListLabelTop = 152;
constexpr int kListTop = 161;
constexpr int kListBottom = 218;

// The grid's columns as the template lays them out: column c's texts end
// at x 104 + 48 c; its heading stands at y 108, its last row ends at 218.
constexpr int kGridFirstRight = 104;
constexpr int kGridColumnPitch = 48;
constexpr int kGridTop = 106;
constexpr int kGridBottom = 220;

constexpr int kStartHorizon = 30;
// The row labels start at x 25; the grid's menu answers from there on.
constexpr int kGridLeft = 20;

constexpr int ID_COPY_RESULTS = 0x8001;

constexpr wnd::DWORD kFirstRadio =
    wnd::WS_VISIBLE | wnd::WS_GROUP | wnd::WS_TABSTOP | wnd::BS_AUTORADIOBUTTON;
constexpr wnd::DWORD kNextRadio = wnd::WS_VISIBLE | wnd::WS_TABSTOP | wnd::BS_AUTORADIOBUTTON;

}  // namespace

wnd::RECT CCalculatorDlg::GridColumnRect(int column) const {
  const int right = kGridFirstRight + kGridColumnPitch * column + 2;
  wnd::RECT rect{right - kGridColumnPitch + 2, kGridTop, right, kGridBottom};
  wnd::MapDialogRect(m_hWnd, &rect);
  return rect;
}

void CCalculatorDlg::CreateChartPane() {
  auto pixels = [&](int left, int top, int right, int bottom) {
    wnd::RECT rect{left, top, right, bottom};
    wnd::MapDialogRect(m_hWnd, &rect);
    return rect;
  };
  CreateHistoryChoice(kHistoryTop);
  m_labelChartYears.Create("Static", "Years:", wnd::WS_VISIBLE | wnd::WS_GROUP,
                           pixels(kPaneLeft, kControlsTop + 1, kPaneLeft + 24, kControlsTop + 9),
                           this, wnd::IDC_STATIC);
  for (int k = 0; k < kHorizonCount; ++k) {
    const int left = kPaneLeft + 24 + 24 * k;
    const std::string text = std::to_string(kFirstHorizon + kHorizonStep * k);
    m_radioChartHorizon[k].Create("Button", text.c_str(), k == 0 ? kFirstRadio : kNextRadio,
                                  pixels(left, kControlsTop, left + 22, kControlsTop + 10), this,
                                  IDC_CHART_HORIZON_10 + k);
  }
  m_checkRealDollars.Create(
      "Button", "In start-year dollars",
      wnd::WS_VISIBLE | wnd::WS_GROUP | wnd::WS_TABSTOP | wnd::BS_AUTOCHECKBOX,
      pixels(kPaneRight - 90, kControlsTop, kPaneRight, kControlsTop + 10), this, IDC_REAL_DOLLARS);
  m_chartPane.Create(pixels(kPaneLeft, kChartTop, kPaneRight, kChartBottom), this, IDC_CHART);
  // The label names the list, as the label before an edit does.
  m_labelPathList.Create(
      "Static", "Path of the selected start year", wnd::WS_VISIBLE | wnd::WS_GROUP,
      pixels(kPaneLeft, kListLabelTop, kPaneRight, kListLabelTop + 8), this, wnd::IDC_STATIC);
  m_editPathList.Create("Edit", "",
                        wnd::WS_VISIBLE | wnd::WS_BORDER | wnd::WS_TABSTOP | wnd::WS_VSCROLL |
                            wnd::ES_MULTILINE | wnd::ES_READONLY,
                        pixels(kPaneLeft, kListTop, kPaneRight, kListBottom), this, IDC_PATH_LIST);

  wnd::RECT dialog{0, 0, kDialogWidth, m_hWnd->dialogUnits.bottom - m_hWnd->dialogUnits.top};
  wnd::MapDialogRect(m_hWnd, &dialog);
  MoveWindow(m_hWnd->rect.left, m_hWnd->rect.top, dialog.Width(), dialog.Height());
  ShowChartHorizon(kStartHorizon);
}

void CCalculatorDlg::ShowChartHorizon(std::int32_t horizon) {
  const int column = (horizon - kFirstHorizon) / kHorizonStep;
  for (int k = 0; k < kHorizonCount; ++k) {
    const int state = k == column ? wnd::BST_CHECKED : wnd::BST_UNCHECKED;
    if (m_radioChartHorizon[k].GetCheck() != state) m_radioChartHorizon[k].SetCheck(state);
  }
  if (horizon == m_chartPane.GetHorizon()) return;
  m_chartPane.SetHorizon(horizon);
  Invalidate();
}

void CCalculatorDlg::OnChartHorizon() {
  for (int k = 0; k < kHorizonCount; ++k) {
    if (m_radioChartHorizon[k].GetCheck() == wnd::BST_CHECKED) {
      ShowChartHorizon(kFirstHorizon + kHorizonStep * k);
    }
  }
}

void CCalculatorDlg::OnRealDollars() {
  m_chartPane.SetRealDollars(m_checkRealDollars.GetCheck() == wnd::BST_CHECKED);
}

wnd::LRESULT CCalculatorDlg::OnLeftButtonDown(wnd::WPARAM, wnd::LPARAM lParam) {
  const int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  for (int column = 0; column < kHorizonCount; ++column) {
    const wnd::RECT r = GridColumnRect(column);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      ShowChartHorizon(kFirstHorizon + kHorizonStep * column);
    }
  }
  return 0;
}

void CCalculatorDlg::OnChartSelChange() { ShowPathList(); }

wnd::LRESULT CCalculatorDlg::OnContextMenu(wnd::WPARAM, wnd::LPARAM lParam) {
  const int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  wnd::RECT grid{kGridLeft, kGridTop, 0, 0};
  wnd::MapDialogRect(m_hWnd, &grid);
  const wnd::RECT last = GridColumnRect(kHorizonCount - 1);
  if (x < grid.left || x >= last.right || y < last.top || y >= last.bottom) return 0;
  wnd::CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(wnd::MF_STRING, ID_COPY_RESULTS, "Copy results");
  if (menu.TrackPopupMenu(wnd::TPM_RETURNCMD | wnd::TPM_NONOTIFY, x, y, this) == ID_COPY_RESULTS &&
      !wnd::SetClipboardText(GetResultsText())) {
    wnd::MessageBox(m_hWnd, "The results could not be copied.", "Copy results",
                    wnd::MB_OK | wnd::MB_ICONWARNING);
  }
  return 0;
}

std::string CCalculatorDlg::GetResultsText() const {
  std::string text;
  for (int k = 0; k < kHorizonCount; ++k) {
    // Appended piece by piece: GCC 12 warns falsely on the chained "+".
    text += '\t';
    text += std::to_string(kFirstHorizon + kHorizonStep * k);
    text += " years";
  }
  text += "\n";
  for (int row = 0; row < kResultRowCount; ++row) {
    text += kResultRowLabels[row];
    for (int k = 0; k < kHorizonCount; ++k) {
      wnd::CString cell;
      if (const wnd::CWnd* w = GetDlgItem(kResultCellIds[k * kResultRowCount + row])) {
        w->GetWindowText(cell);
      }
      text += '\t';
      text += cell.str();
    }
    text += "\n";
  }
  return text;
}

void CCalculatorDlg::ShowPathList() {
  const std::optional<std::int32_t> year = m_chartPane.GetSelectedStartYear();
  const std::string text =
      year ? chart::PathListText(*m_history, m_settings, m_chartReplenishBonds, m_chartRepayMargin,
                                 *year, m_chartPane.GetHorizon())
           : std::string();
  wnd::CString shown;
  m_editPathList.GetWindowText(shown);
  // Writing an unchanged list would only move its scroll position.
  if (shown.str() != text) m_editPathList.SetWindowText(text.c_str());
}

}  // namespace kestrum
