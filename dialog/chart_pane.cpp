#include "dialog/chart_pane.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "chart/chart_painter.h"
#include "chart/path_list.h"
#include "files/save_file.h"
#include "model/format_text.h"
#include "wnd/accessibility.h"
#include "wnd/paint_dc.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"
#include "wnd/svg_dc.h"

namespace kestrum {

using wnd::LPARAM;
using wnd::LRESULT;
using wnd::WPARAM;

BEGIN_MESSAGE_MAP(CChartPane, wnd::CWnd)
ON_WM_PAINT()
ON_MESSAGE(wnd::WM_MOUSEMOVE, &CChartPane::OnMouseMove)
ON_MESSAGE(wnd::WM_MOUSELEAVE, &CChartPane::OnMouseLeave)
ON_MESSAGE(wnd::WM_LBUTTONDOWN, &CChartPane::OnLeftButtonDown)
ON_MESSAGE(wnd::WM_CONTEXTMENU, &CChartPane::OnContextMenu)
END_MESSAGE_MAP()

namespace {

constexpr wnd::COLORREF kLabelBackground = wnd::RGB(0xFF, 0xFF, 0xE8);
constexpr wnd::COLORREF kLabelBorder = wnd::RGB(0x70, 0x70, 0x70);

constexpr int ID_CHART_COPY_IMAGE = 0x8101;
constexpr int ID_CHART_SAVE_IMAGE = 0x8102;

bool EndsWith(const std::string& name, const char* ending) {
  const std::string e(ending);
  if (name.size() < e.size()) return false;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[name.size() - e.size() + i]);
    if (std::tolower(c) != e[i]) return false;
  }
  return true;
}

}  // namespace

wnd::BOOL CChartPane::Create(const wnd::RECT& rect, wnd::CWnd* pParentWnd, int nID) {
  const wnd::BOOL created = CWnd::Create("KestrumChartPane", "Chart of every start year's path",
                                         wnd::WS_VISIBLE, rect, pParentWnd, nID);
  Recompute();
  return created;
}

void CChartPane::SetPlan(std::shared_ptr<const MarketHistory> history,
                         const CalculatorSettings& settings, bool replenishBonds,
                         bool repayMargin) {
  m_history = std::move(history);
  m_settings = settings;
  m_replenishBonds = replenishBonds;
  m_repayMargin = repayMargin;
  Recompute();
}

void CChartPane::SetHorizon(std::int32_t horizon) {
  if (horizon == m_horizon) return;
  m_horizon = horizon;
  Recompute();
}

void CChartPane::SetRealDollars(bool realDollars) {
  if (realDollars == m_realDollars) return;
  m_realDollars = realDollars;
  Recompute();
}

std::optional<std::int32_t> CChartPane::GetSelectedStartYear() const {
  if (m_selectedYear == 0) return std::nullopt;
  return m_selectedYear;
}

std::int32_t CChartPane::PathOfStartYear(std::int32_t startYear) const {
  const std::int32_t path = startYear - m_paths.nominal.firstStartYear;
  return path >= 0 && path < m_paths.PathCount() ? path : -1;
}

void CChartPane::Recompute() {
  // Until the dialog gives it a plan, the pane charts the default history.
  m_paths = chart::ComputeChartPaths(m_history ? *m_history : History1871To1998(), m_settings,
                                     m_replenishBonds, m_repayMargin, m_horizon, m_realDollars);
  // The lines moved: what was under the pointer is found again on the
  // next move.
  m_hovered = -1;
  m_hoverText.clear();
  if (m_selectedYear != 0 && PathOfStartYear(m_selectedYear) < 0) m_selectedYear = 0;
  Invalidate();
  // What a screen reader is told the chart shows.
  wnd::SetAccessibleDescription(m_hWnd, chart::ChartDescription(m_paths));
  // Whether or not the year stays, its figures changed.
  NotifySelectionChanged();
}

chart::ChartLayout CChartPane::Layout() const {
  wnd::RECT client;
  GetClientRect(&client);
  return chart::ChartLayout(m_paths, client.Width(), client.Height(), m_metrics);
}

void CChartPane::NotifySelectionChanged() {
  if (!m_hWnd || !m_hWnd->parent) return;
  wnd::SendMessage(m_hWnd->parent, wnd::WM_COMMAND,
                   wnd::MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), CPN_SELCHANGE),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

void CChartPane::OnPaint() {
  wnd::CPaintDC dc(this);
  m_metrics = chart::MeasureText(dc);
  const chart::ChartLayout layout = Layout();
  chart::PaintChart(dc, m_paths, layout, {m_hovered, PathOfStartYear(m_selectedYear)});
  if (m_hoverText.empty()) return;
  // The label stands beside the pointer, inside the pane.
  const wnd::SIZE extent = dc.GetTextExtent(m_hoverText);
  const int pad = 3;
  int left = m_pointer.x + 12;
  int top = m_pointer.y + 12;
  if (left + extent.cx + 2 * pad > layout.Width()) left = m_pointer.x - 12 - extent.cx - 2 * pad;
  if (top + extent.cy + 2 * pad > layout.Height()) top = m_pointer.y - 12 - extent.cy - 2 * pad;
  left = std::max(left, 0);
  top = std::max(top, 0);
  const wnd::RECT box{left, top, left + extent.cx + 2 * pad, top + extent.cy + 2 * pad};
  dc.FillSolidRect(box, kLabelBorder);
  dc.FillSolidRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kLabelBackground);
  dc.SetTextColor(wnd::RGB(0, 0, 0));
  dc.SetTextAlign(wnd::TA_LEFT | wnd::TA_TOP);
  dc.TextOut(left + pad, top + pad, m_hoverText);
}

void CChartPane::SetHover(std::int32_t path, std::int32_t years, int x, int y) {
  const bool moved = path != m_hovered || (path >= 0 && years != m_hoverYears);
  m_pointer = {x, y};
  m_hovered = path;
  m_hoverYears = years;
  if (path < 0) {
    m_hoverText.clear();
  } else {
    m_hoverText = chart::PointText(m_paths, path, years);
  }
  // The label follows the pointer along a line as well.
  if (moved || path >= 0) Invalidate();
}

LRESULT CChartPane::OnMouseMove(WPARAM, LPARAM lParam) {
  const int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  const std::optional<chart::Hit> hit = Layout().HitTest(x, y);
  SetHover(hit ? hit->path : -1, hit ? hit->years : 0, x, y);
  return 0;
}

LRESULT CChartPane::OnMouseLeave(WPARAM, LPARAM) {
  if (m_hovered >= 0) SetHover(-1, 0, m_pointer.x, m_pointer.y);
  return 0;
}

LRESULT CChartPane::OnLeftButtonDown(WPARAM, LPARAM lParam) {
  const int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  const std::optional<chart::Hit> hit = Layout().HitTest(x, y);
  const std::int32_t year = hit ? m_paths.StartYear(hit->path) : 0;
  if (year == m_selectedYear) return 0;
  m_selectedYear = year;
  Invalidate();
  NotifySelectionChanged();
  return 0;
}

LRESULT CChartPane::OnContextMenu(WPARAM, LPARAM lParam) {
  // The picture shows the chart, not the label under the pointer.
  if (m_hovered >= 0) SetHover(-1, 0, m_pointer.x, m_pointer.y);
  wnd::CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(wnd::MF_STRING, ID_CHART_COPY_IMAGE, "Copy image");
  menu.AppendMenu(wnd::MF_STRING, ID_CHART_SAVE_IMAGE, "Save image\xE2\x80\xA6");
  const int chosen =
      menu.TrackPopupMenu(wnd::TPM_RETURNCMD | wnd::TPM_NONOTIFY, wnd::GET_X_LPARAM(lParam),
                          wnd::GET_Y_LPARAM(lParam), this);
  if (chosen == ID_CHART_COPY_IMAGE) {
    if (!wnd::CopyWindowImage(m_hWnd)) {
      wnd::MessageBox(m_hWnd, "The chart could not be copied.", "Copy image",
                      wnd::MB_OK | wnd::MB_ICONWARNING);
    }
  } else if (chosen == ID_CHART_SAVE_IMAGE) {
    std::string path, reason;
    const std::string name = "kestrum-" + std::to_string(m_horizon) + "-years.png";
    if (wnd::GetSaveFileName(m_hWnd, "Save image", name, {"PNG image (*.png)", "SVG image (*.svg)"},
                             path) &&
        SaveImage(path, &reason).empty()) {
      wnd::MessageBox(m_hWnd, "The chart could not be saved as \"" + path + "\": " + reason + ".",
                      "Save image", wnd::MB_OK | wnd::MB_ICONWARNING);
    }
  }
  return 0;
}

std::string CChartPane::SaveImage(std::string path, std::string* reason) {
  const bool svg = EndsWith(path, ".svg");
  if (!svg && !EndsWith(path, ".png")) path += ".png";
  std::string image;
  if (svg) image = GetSvg();
  const files::SaveResult result =
      svg || wnd::GetWindowImage(m_hWnd, image)
          ? files::SaveFile(path, image)
          : files::SaveResult{false, "the chart's picture could not be made"};
  if (result.saved) return path;
  if (reason) *reason = result.reason;
  return {};
}

std::string CChartPane::GetSvg() const {
  wnd::RECT client;
  GetClientRect(&client);
  return chart::ChartSvg(m_paths, client.Width(), client.Height());
}

}  // namespace kestrum
