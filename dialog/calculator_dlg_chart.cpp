// CCalculatorDlg's chart pane: its controls right of the template's, the
// horizon it charts (its own buttons, or a click into a column of the
// grid), start-year dollars, and the selected path's list.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "chart/path_list.h"
#include "dialog/calculator_dlg.h"
#include "model/result_column.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/list_ctrl.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"

namespace kestrum {
namespace {

// In dialog units, as the template measures: the chart's column starts
// right of the template's 320 units and is as tall as the template, the
// history row above the chart's own controls; the path list runs under
// both, the whole width of the dialog, so that its seven columns (nine
// with the plan's flows) show without scrolling sideways.
constexpr int kPaneLeft = 322;
constexpr int kPaneRight = 568;  // the window fits a 1024-pixel screen with its frame
constexpr int kDialogWidth = kPaneRight + 6;
constexpr int kHistoryTop = 7;
constexpr int kControlsTop = 20;
constexpr int kChartTop = 33;
constexpr int kChartBottom = 238;
constexpr int kListLeft = 7;
constexpr int kListLabelTop = 246;
constexpr int kListLabelRight = 328;  // Help and the plan's buttons stand right of it
constexpr int kPlanButtonsTop = 242;
constexpr int kListTop = 256;
constexpr int kListBottom = 372;  // a header and ten rows in the dialog font
// "Help" on the list's label row, between the label and the plan's buttons.
constexpr int kHelpLeft = kListLabelRight + 16;
constexpr int kHelpRight = kHelpLeft + 42;
constexpr int kDialogHeight = kListBottom + 7;
// Narrower than it opens (a small screen at a large scale), the pane's own
// controls take three rows: "Open history…" and "In start-year dollars"
// stand on a row of their own under the years and the chart below them, so
// that the rows above it keep their texts whole. The chart goes no
// narrower than the pane less kNarrowing, the path list no shorter than a
// header and three rows: so the whole window still fits a 1366x768 screen
// at 150% below the row of income and spending.
constexpr int kNarrowRowTop = 33;
constexpr int kNarrowChartTop = 47;
constexpr int kNarrowing = 70;
constexpr int kSmallestListBottom = kListTop + 42;
// The list's columns: the year and the signal, then the figures sharing
// the rest, less room for a vertical scroll bar, each in proportion to
// its longest text (its heading, or a figure of kFigureChars characters,
// "$-1,732,523") and the list's margins around it, about kMarginChars. A
// dialog unit is a quarter of the font's average character, so the shares
// follow the font at any size.
constexpr int kYearColumnWidth = 28;
constexpr int kSignalColumnWidth = 30;
constexpr int kScrollBarRoom = 14;
constexpr std::size_t kFigureChars = 12;
constexpr std::size_t kMarginChars = 2;

// The grid's columns as the template lays them out: column c's texts end
// at x 104 + 48 c; its heading stands at y 128, its last row ends at 238.
constexpr int kGridFirstRight = 104;
constexpr int kGridColumnPitch = 48;
constexpr int kGridTop = 126;
constexpr int kGridDollarsLeft = 191;  // under the sell signal's choices
constexpr int kGridBottom = 240;

constexpr int kStartHorizon = 30;
// The row labels start at x 25; the grid's menu answers from there on.
constexpr int kGridLeft = 20;

constexpr int ID_COPY_RESULTS = 0x8001;
constexpr int ID_COPY_PATH = 0x8002;
// Where a menu opened from the keyboard stands, inside the control's corner.
constexpr int kKeyboardMenuInset = 8;

// The path list's label names it; it says which path once one is chosen,
// its access key kept.
constexpr char kPathListName[] = "&Path of the selected start year";
constexpr char kPathListKey[] = "&Path: ";

constexpr wnd::DWORD kFirstRadio =
    wnd::WS_VISIBLE | wnd::WS_GROUP | wnd::WS_TABSTOP | wnd::BS_AUTORADIOBUTTON;
// One tab stop for the five, at the checked one; the arrows move among them.
constexpr wnd::DWORD kNextRadio = wnd::WS_VISIBLE | wnd::BS_AUTORADIOBUTTON;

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
  m_labelChartYears.Create("Static", "&Years:", wnd::WS_VISIBLE | wnd::WS_GROUP,
                           pixels(kPaneLeft, kControlsTop + 1, kPaneLeft + 24, kControlsTop + 9),
                           this, wnd::IDC_STATIC);
  for (int k = 0; k < kHorizonCount; ++k) {
    const int left = kPaneLeft + 24 + 24 * k;
    const std::string text = std::to_string(kFirstHorizon + kHorizonStep * k);
    m_radioChartHorizon[k].Create("Button", text.c_str(), k == 0 ? kFirstRadio : kNextRadio,
                                  pixels(left, kControlsTop, left + 22, kControlsTop + 10), this,
                                  IDC_CHART_HORIZON_10 + k);
  }
  // "Years:" beside them is short for what the group chooses.
  wnd::SetAccessibleGroupName(m_radioChartHorizon[0].m_hWnd, "Years charted");
  m_checkRealDollars.Create(
      "Button", "In start-year &dollars",
      wnd::WS_VISIBLE | wnd::WS_GROUP | wnd::WS_TABSTOP | wnd::BS_AUTOCHECKBOX,
      pixels(kPaneRight - 90, kControlsTop, kPaneRight, kControlsTop + 10), this, IDC_REAL_DOLLARS);
  m_chartPane.Create(pixels(kPaneLeft, kChartTop, kPaneRight, kChartBottom), this, IDC_CHART);
  // Which dollars the grid is in, on the free line above its last columns.
  m_labelGridDollars.Create(
      "Static", GridDollarsLabel(GridDollars::FinalYear), wnd::WS_VISIBLE | wnd::SS_RIGHT,
      pixels(kGridDollarsLeft, kGridTop - 9, kPaneLeft - 6, kGridTop - 1), this, wnd::IDC_STATIC);
  wnd::SetToolTipText(m_labelGridDollars.m_hWnd,
                      "The grid's final net worth: as the sweep gives it, in dollars of each "
                      "path's last year, or with \"In start-year dollars\" ticked divided by "
                      "the rise in prices over its path, as the chart's points are.");
  CreatePlanButtons(kPlanButtonsTop);
  // The label names the list, as the label before an edit does.
  m_labelPathList.Create("Static", kPathListName, wnd::WS_VISIBLE | wnd::WS_GROUP,
                         pixels(kListLeft, kListLabelTop, kListLabelRight, kListLabelTop + 8), this,
                         wnd::IDC_STATIC);
  m_listPath.Create(wnd::WC_LISTVIEW, "",
                    wnd::WS_VISIBLE | wnd::WS_BORDER | wnd::WS_TABSTOP | wnd::LVS_REPORT |
                        wnd::LVS_SINGLESEL | wnd::LVS_NOSORTHEADER,
                    pixels(kListLeft, kListTop, kPaneRight, kListBottom), this, IDC_PATH_LIST);
  SetPathColumns(chart::kPathColumnCount);
  m_listPath.SetEmptyText("Click a line in the chart to list its years");
  // Its click is ID_HELP, as F1 is: the dialog passes it to the application.
  m_buttonHelp.Create("Button", "&Help", wnd::WS_VISIBLE | wnd::WS_TABSTOP | wnd::BS_PUSHBUTTON,
                      pixels(kHelpLeft, kPlanButtonsTop, kHelpRight, kPlanButtonsTop + 12), this,
                      wnd::ID_HELP);

  SetPaneSizes();
  MoveWindow(m_hWnd->rect.left, m_hWnd->rect.top, m_openingSize.cx, m_openingSize.cy);
  // Each control where it stands as made, and in the three rows.
  const auto lowered = [&](const wnd::CWnd& control, int from, int to) {
    wnd::RECT r = control.m_hWnd->rect;
    const int by = pixels(0, from, 0, to).Height();
    return wnd::RECT{r.left, r.top + by, r.right, r.bottom + by};
  };
  const wnd::RECT pane = pixels(kPaneLeft, kChartTop, kPaneRight, kChartBottom);
  const wnd::RECT dollars = lowered(m_checkRealDollars, kControlsTop, kNarrowRowTop);
  const wnd::RECT file = m_radioHistoryFile.m_hWnd->rect;
  const auto same = [](const wnd::CWnd& control, bool right, bool down, bool wider, bool taller) {
    return std::pair{&control, PanePlace{control.m_hWnd->rect, right, down, wider, taller}};
  };
  const std::pair<const wnd::CWnd*, PanePlace> wide[] = {
      same(m_buttonOpenHistory, true, false, false, false),
      same(m_radioHistoryFile, false, false, false, false),
      same(m_checkRealDollars, true, false, false, false),
      same(m_chartPane, false, false, true, true),
      same(m_labelPathList, false, true, true, false),
      same(m_buttonHelp, true, true, false, false),
      same(m_buttonSafeRates, true, true, false, false),
      same(m_buttonOpenPlan, true, true, false, false),
      same(m_buttonSavePlan, true, true, false, false),
      same(m_listPath, false, true, true, true),
  };
  const PanePlace narrow[] = {
      {lowered(m_buttonOpenHistory, kHistoryTop, kNarrowRowTop), true, false, false, false},
      // The file's name takes the room "Open history…" leaves.
      {{file.left, file.top, pane.right, file.bottom}, false, false, true, false},
      {{pane.left, dollars.top, pane.left + dollars.Width(), dollars.bottom},
       false,
       false,
       false,
       false},
      {pixels(kPaneLeft, kNarrowChartTop, kPaneRight, kChartBottom), false, false, true, true},
  };
  m_paneAnchors.clear();
  for (std::size_t i = 0; i < std::size(wide); ++i) {
    const auto& [control, place] = wide[i];
    m_paneAnchors.push_back({control->m_hWnd, place, i < std::size(narrow) ? narrow[i] : place});
  }
  // As made, for another scale.
  m_paneMadeAt = wnd::GetDialogBaseUnits(m_hWnd);
  m_paneAnchorsMade = m_paneAnchors;
  ShowChartHorizon(kStartHorizon);
}

void CCalculatorDlg::SetPaneSizes() {
  // It opens at the size that fits a small screen and grows from there, or
  // shrinks where a screen holds less.
  wnd::RECT dialog{0, 0, kDialogWidth, kDialogHeight};
  wnd::MapDialogRect(m_hWnd, &dialog);
  m_openingSize = {dialog.Width(), dialog.Height()};
  wnd::RECT less{0, 0, kNarrowing, kListBottom - kSmallestListBottom};
  wnd::MapDialogRect(m_hWnd, &less);
  m_smallestSize = {m_openingSize.cx - less.Width(), m_openingSize.cy - less.Height()};
  wnd::SetDialogMinimumSize(m_hWnd, m_smallestSize);
}

wnd::LRESULT CCalculatorDlg::OnDpiChanged(wnd::WPARAM, wnd::LPARAM) {
  if (m_paneAnchorsMade.empty()) return 0;
  // The places the pane's controls follow a resize from, at the new scale;
  // the layer makes the controls themselves as much larger, and the
  // WM_SIZE that follows lays them out for the window's size.
  const wnd::SIZE base = wnd::GetDialogBaseUnits(m_hWnd);
  m_paneAnchors = m_paneAnchorsMade;
  for (PaneAnchor& a : m_paneAnchors) {
    a.wide.rect = wnd::ScaleRect(a.wide.rect, m_paneMadeAt, base);
    a.narrow.rect = wnd::ScaleRect(a.narrow.rect, m_paneMadeAt, base);
  }
  SetPaneSizes();
  return 0;
}

wnd::LRESULT CCalculatorDlg::OnSize(wnd::WPARAM, wnd::LPARAM lParam) {
  if (m_openingSize.cx == 0) return 0;
  const int dx = std::max(m_smallestSize.cx, wnd::GET_X_LPARAM(lParam)) - m_openingSize.cx;
  const int dy = std::max(m_smallestSize.cy, wnd::GET_Y_LPARAM(lParam)) - m_openingSize.cy;
  // The chart takes half the extra height, the list below it the rest;
  // the list alone gives up the height lacking.
  const int half = std::max(0, dy) / 2;
  for (const PaneAnchor& a : m_paneAnchors) {
    const PanePlace& place = dx < 0 ? a.narrow : a.wide;
    wnd::RECT r = place.rect;
    if (place.right) r = {r.left + dx, r.top, r.right + dx, r.bottom};
    if (place.down) r = {r.left, r.top + half, r.right, r.bottom + half};
    if (place.wider) r.right += dx;
    if (place.taller && dy < 0) {
      if (place.down) r.bottom += dy;
    } else if (place.taller) {
      r.bottom += place.down ? dy - half : half;
    }
    if (a.hWnd->rect != r) wnd::MoveWindow(a.hWnd, r.left, r.top, r.Width(), r.Height());
  }
  // The figures' columns share the list's width anew, so that it shows no
  // empty band at its right.
  LayPathColumns();
  Invalidate();
  return 0;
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

// The grid follows the chart into start-year dollars.
void CCalculatorDlg::OnRealDollars() {
  m_chartPane.SetRealDollars(m_checkRealDollars.GetCheck() == wnd::BST_CHECKED);
  RecalculateResults();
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

wnd::LRESULT CCalculatorDlg::OnContextMenu(wnd::WPARAM wParam, wnd::LPARAM lParam) {
  int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  // The path list's own once it lists a path: from the list itself, or a
  // click inside it. An empty list offers the chart's, as the chart's
  // other controls do.
  const wnd::RECT& list = m_listPath.m_hWnd->rect;
  const bool fromList = reinterpret_cast<wnd::HWND>(wParam) == m_listPath.m_hWnd ||
                        (x >= list.left && x < list.right && y >= list.top && y < list.bottom);
  if (fromList && m_pathText.empty()) {
    return m_chartPane.SendMessage(wnd::WM_CONTEXTMENU,
                                   reinterpret_cast<wnd::WPARAM>(m_chartPane.m_hWnd),
                                   wnd::MAKELPARAM(-1, -1));
  }
  if (fromList) {
    if (x == -1 && y == -1) {
      x = list.left + kKeyboardMenuInset;
      y = list.top + kKeyboardMenuInset;
    }
    TrackPathMenu(x, y);
    return 0;
  }
  wnd::RECT grid{kGridLeft, kGridTop, 0, 0};
  wnd::MapDialogRect(m_hWnd, &grid);
  const wnd::RECT last = GridColumnRect(kHorizonCount - 1);
  if (x == -1 && y == -1) {
    // From the keyboard (the menu key, Shift+F10): in the chart's own
    // controls, the chart's menu; anywhere else, the grid's.
    const int focus = wnd::GetDlgCtrlID(wnd::GetFocus());
    if (focus >= IDC_CHART && focus <= IDC_OPEN_HISTORY && focus != IDC_PATH_LIST) {
      return m_chartPane.SendMessage(wnd::WM_CONTEXTMENU,
                                     reinterpret_cast<wnd::WPARAM>(m_chartPane.m_hWnd), lParam);
    }
    x = grid.left + 8;
    y = last.top + 8;
  }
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

void CCalculatorDlg::TrackPathMenu(int x, int y) {
  wnd::CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(wnd::MF_STRING, ID_COPY_PATH, "Copy path");
  if (menu.TrackPopupMenu(wnd::TPM_RETURNCMD | wnd::TPM_NONOTIFY, x, y, this) == ID_COPY_PATH) {
    CopyPath();
  }
}

wnd::LRESULT CCalculatorDlg::OnCopy(wnd::WPARAM wParam, wnd::LPARAM) {
  if (reinterpret_cast<wnd::HWND>(wParam) == m_listPath.m_hWnd) CopyPath();
  return 0;
}

void CCalculatorDlg::CopyPath() {
  // With no path listed there is nothing to copy, and the clipboard stays.
  if (!m_pathText.empty() && !wnd::SetClipboardText(m_pathText)) {
    wnd::MessageBox(m_hWnd, "The path could not be copied.", "Copy path",
                    wnd::MB_OK | wnd::MB_ICONWARNING);
  }
}

// Plain numbers for a spreadsheet to compute with, under the plan they are
// for, in kestrum-cli's words, and the dollars they are in.
std::string CCalculatorDlg::GetResultsText() const {
  return PlanLine({m_settings, m_chartReplenishBonds, m_chartRepayMargin, m_history}) + "\n" +
         GridDollarsLine(m_chartPane.GetRealDollars() ? GridDollars::StartYear
                                                      : GridDollars::FinalYear) +
         "\n" + ResultsTable(m_gridFigures);
}

void CCalculatorDlg::SetPathColumns(int count) {
  if (m_listPath.GetColumnCount() == count) return;
  while (m_listPath.GetColumnCount() > 0) m_listPath.DeleteColumn(0);
  for (int c = 0; c < count; ++c) {
    m_listPath.InsertColumn(c, "", chart::IsFigureColumn(c) ? wnd::LVCFMT_RIGHT : wnd::LVCFMT_LEFT);
  }
  LayPathColumns();
}

void CCalculatorDlg::LayPathColumns() {
  // The chart, made first, lists its selection before the list exists.
  if (!m_listPath.m_hWnd) return;
  const int count = m_listPath.GetColumnCount();
  auto across = [&](int units) {
    wnd::RECT rect{0, 0, units, 0};
    wnd::MapDialogRect(m_hWnd, &rect);
    return rect.right;
  };
  const int year = across(kYearColumnWidth), signal = across(kSignalColumnWidth);
  const int figures =
      std::max(0, m_listPath.m_hWnd->rect.Width() - across(kScrollBarRoom) - year - signal);
  std::vector<std::size_t> weights;
  std::size_t total = 0;
  for (int c = 2; c < count; ++c) {
    weights.push_back(std::max(kFigureChars, m_listPath.GetColumnHeading(c).size()) + kMarginChars);
    total += weights.back();
  }
  int given = 0;
  for (int c = 0; c < count; ++c) {
    int width = c == 0 ? year : signal;
    if (c >= 2) {
      // The last takes what rounding left, so that they fill the list.
      width = c == count - 1 ? figures - given
                             : static_cast<int>(static_cast<std::size_t>(figures) *
                                                weights[static_cast<std::size_t>(c - 2)] / total);
      given += width;
    }
    if (m_listPath.GetColumnWidth(c) != width) m_listPath.SetColumnWidth(c, width);
  }
}

void CCalculatorDlg::ShowPathList() {
  const std::optional<std::int32_t> year = m_chartPane.GetSelectedStartYear();
  chart::PathTable table;
  if (year) {
    table = chart::PathListTable(*m_history, m_settings, m_chartReplenishBonds, m_chartRepayMargin,
                                 *year, m_chartPane.GetHorizon(), m_chartPane.GetRealDollars());
    table.caption = kPathListKey + table.caption;
  } else {
    table.headings = chart::PathHeadings(std::nullopt, !m_settings.m_flows.empty());
    table.caption = kPathListName;
  }
  // The rows are rewritten in place, so that the list stays scrolled where
  // it was; the host shows the whole change once.
  m_listPath.SetRedraw(wnd::FALSE);
  const int columns = static_cast<int>(table.headings.size());
  SetPathColumns(columns);
  for (int c = 0; c < columns; ++c) {
    m_listPath.SetColumnHeading(c, table.headings[static_cast<std::size_t>(c)].c_str());
  }
  LayPathColumns();
  const int rows = static_cast<int>(table.rows.size());
  if (m_listPath.GetItemCount() != rows) {
    m_listPath.DeleteAllItems();
    for (int r = 0; r < rows; ++r) m_listPath.InsertItem(r, "");
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      m_listPath.SetItemText(
          r, c, table.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].c_str());
    }
  }
  m_listPath.SetRedraw(wnd::TRUE);
  m_pathText = chart::PathTableText(table);
  wnd::CString caption;
  m_labelPathList.GetWindowText(caption);
  if (caption.str() != table.caption) m_labelPathList.SetWindowText(table.caption.c_str());
}

}  // namespace kestrum
