/*
 * Charts one path for each start year, lets the pointer or the keyboard pick a path, and gives the
 * chart out as SVG, PNG or a clipboard image. New paths, whatever caused them, pass through
 * ShowNewPaths, which drops the hover, checks the selection and tells the parent. Mouse and keys
 * share SetHover and Select, which change the state and invalidate; the drawing waits for OnPaint.
 * The hover is an index into the present m_paths, but the selection is a start year, so it can
 * outlive them. Hit tests rely on the text metrics that the last paint stored.
 */
#include "dialog/chart_pane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/chart_painter.h"
#include "chart/path_list.h"
#include "files/save_file.h"
#include "model/format_text.h"
#include "wnd/accessibility.h"
#include "wnd/image_dc.h"
#include "wnd/paint_dc.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"
#include "wnd/svg_dc.h"

namespace kestrum {

using wnd::LPARAM;
using wnd::LRESULT;
using wnd::WPARAM;

// Both focus messages share one handler, since gaining and losing the focus alike just need the
// frame drawn again.
BEGIN_MESSAGE_MAP(CChartPane, wnd::CWnd)
ON_WM_PAINT()
ON_MESSAGE(wnd::WM_MOUSEMOVE, &CChartPane::OnMouseMove)
ON_MESSAGE(wnd::WM_MOUSELEAVE, &CChartPane::OnMouseLeave)
ON_MESSAGE(wnd::WM_LBUTTONDOWN, &CChartPane::OnLeftButtonDown)
ON_MESSAGE(wnd::WM_CONTEXTMENU, &CChartPane::OnContextMenu)
ON_MESSAGE(wnd::WM_GETDLGCODE, &CChartPane::OnGetDlgCode)
ON_MESSAGE(wnd::WM_KEYDOWN, &CChartPane::OnKeyDown)
ON_MESSAGE(wnd::WM_SETFOCUS, &CChartPane::OnFocusChange)
ON_MESSAGE(wnd::WM_KILLFOCUS, &CChartPane::OnFocusChange)
END_MESSAGE_MAP()

namespace {

constexpr wnd::COLORREF kLabelBackground = wnd::RGB(0xFF, 0xFF, 0xE8);
constexpr wnd::COLORREF kLabelBorder = wnd::RGB(0x70, 0x70, 0x70);
constexpr wnd::COLORREF kFocusFrame = wnd::RGB(0x30, 0x30, 0x30);

// TrackPopupMenu returns the chosen command's number and 0 for a dismissed menu, so neither
// command may be 0.
constexpr int ID_CHART_COPY_IMAGE = 0x8101;
// Where a menu opened from the keyboard stands, inside the control's corner.
constexpr int kKeyboardMenuInset = 8;
constexpr int ID_CHART_SAVE_IMAGE = 0x8102;

// The scale of a picture of the chart against the screen's pixels.
constexpr int kPictureScale = 2;

// The order matters: OnContextMenu takes filter index 1 as SVG and any other as PNG.
const char* const kImageFilters[] = {"PNG image (*.png)", "SVG image (*.svg)"};

std::string Lowered(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for letters beyond ASCII.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Recompute notifies the parent, so a CPN_SELCHANGE can reach it before Create has returned.
wnd::BOOL CChartPane::Create(const wnd::RECT& rect, wnd::CWnd* pParentWnd, int nID) {
  const wnd::BOOL created = CWnd::Create("KestrumChartPane", "Chart of every start year's path",
                                         wnd::WS_VISIBLE | wnd::WS_TABSTOP, rect, pParentWnd, nID);
  Recompute();
  return created;
}

// A null history is allowed: Recompute then charts the default one.
void CChartPane::SetPlan(std::shared_ptr<const MarketHistory> history,
                         const CalculatorSettings& settings, bool replenishBonds,
                         bool repayMargin) {
  m_history = std::move(history);
  m_settings = settings;
  m_replenishBonds = replenishBonds;
  m_repayMargin = repayMargin;
  Recompute();
}

void CChartPane::SetPlan(std::shared_ptr<const MarketHistory> history,
                         const CalculatorSettings& settings, bool replenishBonds, bool repayMargin,
                         chart::ChartPaths paths) {
  // Horizon and dollars are all that is compared. That the paths belong to this history, these
  // settings and both flags is the caller's duty. Paths over 40 years given to a pane that shows
  // 30 are dropped and computed again.
  if (paths.horizon != m_horizon || paths.realDollars != m_realDollars) {
    SetPlan(std::move(history), settings, replenishBonds, repayMargin);
    return;
  }
  m_history = std::move(history);
  m_settings = settings;
  m_replenishBonds = replenishBonds;
  m_repayMargin = repayMargin;
  m_paths = std::move(paths);
  ShowNewPaths();
}

void CChartPane::SetHorizon(std::int32_t horizon) {
  // Setting the present horizon again costs nothing: no computation, no announcement and no
  // message to the parent.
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

// The index is the distance from the first start year: with paths from 1871 on, 1900 is path 29. A
// year outside the paths gives -1, and so does 0, the mark for no selection, which callers
// therefore need not test for.
std::int32_t CChartPane::PathOfStartYear(std::int32_t startYear) const {
  const std::int32_t path = startYear - m_paths.nominal.firstStartYear;
  return path >= 0 && path < m_paths.PathCount() ? path : -1;
}

void CChartPane::Recompute() {
  // Until the dialog gives it a plan, the pane charts the default history.
  m_paths = chart::ComputeChartPaths(m_history ? *m_history : History1871To1998(), m_settings,
                                     m_replenishBonds, m_repayMargin, m_horizon, m_realDollars);
  ShowNewPaths();
}

void CChartPane::ShowNewPaths() {
  // The lines moved: what was under the pointer is found again on the
  // next move.
  m_hovered = -1;
  m_hoverText.clear();
  // A selected year that the new paths lack is dropped before the notification below, so a parent
  // that asks for the selection while handling it gets a year that has a path.
  if (m_selectedYear != 0 && PathOfStartYear(m_selectedYear) < 0) m_selectedYear = 0;
  Invalidate();
  // What a screen reader is told the chart shows, and the status line it
  // reads out after a change.
  wnd::SetAccessibleDescription(m_hWnd, chart::ChartDescription(m_paths));
  wnd::AnnounceStatus(m_hWnd, chart::SurvivalSentence(m_paths));
  // Whether or not the year stays, its figures changed.
  NotifySelectionChanged();
}

// Built afresh on each call from the present paths and size, so there is no stored geometry to
// keep in step with them.
chart::ChartLayout CChartPane::Layout() const {
  wnd::RECT client;
  GetClientRect(&client);
  return chart::ChartLayout(m_paths, client.Width(), client.Height(), m_metrics);
}

// Packed as Windows controls do it: the control's number in the low word, the notification in the
// high word, the window in lParam. SendMessage returns after the parent has handled it, so the
// pane's state must be complete before this call.
void CChartPane::NotifySelectionChanged() {
  if (!m_hWnd || !m_hWnd->parent) return;
  wnd::SendMessage(m_hWnd->parent, wnd::WM_COMMAND,
                   wnd::MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), CPN_SELCHANGE),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

void CChartPane::OnPaint() {
  wnd::CPaintDC dc(this);
  // Must come before Layout, which reads m_metrics.
  m_metrics = chart::MeasureText(dc);
  const chart::ChartLayout layout = Layout();
  chart::PaintChart(dc, m_paths, layout, {m_hovered, PathOfStartYear(m_selectedYear)});
  // The frame also depends on the parent's UI state: while that hides focus cues, as Windows does
  // until the keyboard is used, no frame is drawn.
  if (wnd::GetFocus() == m_hWnd && m_hWnd->parent &&
      (wnd::SendMessage(m_hWnd->parent, wnd::WM_QUERYUISTATE) & wnd::UISF_HIDEFOCUS) == 0) {
    // The keyboard's focus, a frame inside the pane's edge.
    const int w = layout.Width(), h = layout.Height();
    dc.FillSolidRect({1, 1, w - 1, 2}, kFocusFrame);
    dc.FillSolidRect({1, h - 2, w - 1, h - 1}, kFocusFrame);
    dc.FillSolidRect({1, 1, 2, h - 1}, kFocusFrame);
    dc.FillSolidRect({w - 2, 1, w - 1, h - 1}, kFocusFrame);
  }
  if (m_hoverText.empty()) return;
  // The label stands beside the pointer, inside the pane.
  const wnd::SIZE extent = dc.GetTextExtent(m_hoverText);
  const int pad = 3;
  int left = m_pointer.x + 12;
  int top = m_pointer.y + 12;
  // A label that would pass the right edge flips to the pointer's other side. In a pane 400 wide
  // with the pointer at 380 and text 60 wide, 392 + 66 = 458 is too far, so the label starts at
  // 380 - 12 - 66 = 302. The next line does the same for the height.
  if (left + extent.cx + 2 * pad > layout.Width()) left = m_pointer.x - 12 - extent.cx - 2 * pad;
  if (top + extent.cy + 2 * pad > layout.Height()) top = m_pointer.y - 12 - extent.cy - 2 * pad;
  // If neither side has room, the label starts at the edge, so the beginning of its text stays in
  // view.
  left = std::max(left, 0);
  top = std::max(top, 0);
  const wnd::RECT box{left, top, left + extent.cx + 2 * pad, top + extent.cy + 2 * pad};
  // The border is what remains of this larger box once the background is filled in one pixel
  // smaller on each side.
  dc.FillSolidRect(box, kLabelBorder);
  dc.FillSolidRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kLabelBackground);
  dc.SetTextColor(wnd::RGB(0, 0, 0));
  dc.SetTextAlign(wnd::TA_LEFT | wnd::TA_TOP);
  dc.TextOut(left + pad, top + pad, m_hoverText);
}

// A path of -1 means no line and clears the label. Otherwise the path must be a valid index into
// m_paths, since the label's text is made from it.
void CChartPane::SetHover(std::int32_t path, std::int32_t years, int x, int y) {
  // Compared before the members are overwritten. From -1 to -1 nothing has moved, so a pointer
  // crossing the empty parts of the chart causes no repaint.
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
  // The message carries no position, so the last known one is passed on.
  if (m_hovered >= 0) SetHover(-1, 0, m_pointer.x, m_pointer.y);
  return 0;
}

LRESULT CChartPane::OnLeftButtonDown(WPARAM, LPARAM lParam) {
  const int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  const std::optional<chart::Hit> hit = Layout().HitTest(x, y);
  Select(hit ? m_paths.StartYear(hit->path) : 0);
  return 0;
}

void CChartPane::Select(std::int32_t startYear) {
  // Choosing the same line twice neither repaints nor notifies the parent again.
  if (startYear == m_selectedYear) return;
  m_selectedYear = startYear;
  Invalidate();
  NotifySelectionChanged();
}

LRESULT CChartPane::OnGetDlgCode(WPARAM wParam, LPARAM) {
  // The arrows are always the chart's; Enter when a line is bold to select,
  // Esc when there is something to clear. Otherwise they are the dialog's.
  LRESULT code = wnd::DLGC_WANTARROWS;
  // These conditions must match what OnKeyDown does with the two keys. Claiming Esc with nothing
  // to clear, for example, would keep it from the dialog and have no effect here.
  if ((wParam == wnd::VK_RETURN && m_hovered >= 0) ||
      (wParam == wnd::VK_ESCAPE && (m_hovered >= 0 || m_selectedYear != 0))) {
    code |= wnd::DLGC_WANTMESSAGE;
  }
  return code;
}

// Gives -1 when there are no paths, otherwise a valid index. It changes nothing itself; OnKeyDown
// passes the result to SetHover.
std::int32_t CChartPane::PathFromKey(wnd::UINT vk) const {
  const std::int32_t count = m_paths.PathCount();
  if (count == 0) return -1;
  // The bold line comes before the selected one as the starting point; with neither, from is -1.
  const std::int32_t from = m_hovered >= 0 ? m_hovered : PathOfStartYear(m_selectedYear);
  if (vk == wnd::VK_LEFT || vk == wnd::VK_RIGHT) {
    // Left and Right: the start year before or after.
    if (from < 0) return vk == wnd::VK_RIGHT ? 0 : count - 1;
    // Clamped, not wrapped: Right on the last start year stays there.
    return std::clamp(from + (vk == wnd::VK_RIGHT ? 1 : -1), 0, count - 1);
  }
  // Up and Down: the line that ends next above or below, as drawn.
  std::vector<std::int32_t> byEnd(static_cast<std::size_t>(count));
  for (std::int32_t path = 0; path < count; ++path) byEnd[static_cast<std::size_t>(path)] = path;
  // A figure that is not a number (funds past the largest double) sorts lowest.
  const auto end = [&](std::int32_t path) {
    const double value = m_paths.Shown(path, m_paths.horizon);
    // NaN compares false with everything, which would break the ordering that the sort requires.
    return std::isnan(value) ? -HUGE_VAL : value;
  };
  // Being stable, the sort keeps lines with equal ends in start year order, the same at each key
  // press, so repeated presses walk through ties. With ends 5, 2 and 9 for paths 0, 1 and 2, the
  // order is 1, 0, 2: from path 0, Up reaches 2 and Down reaches 1.
  std::stable_sort(byEnd.begin(), byEnd.end(),
                   [&](std::int32_t a, std::int32_t b) { return end(a) < end(b); });
  const bool up = vk == wnd::VK_UP;
  // With no line to start from, Up begins at the highest end and Down at the lowest.
  if (from < 0) return up ? byEnd.back() : byEnd.front();
  // The search finds its line: m_hovered is reset whenever the paths change, and PathOfStartYear
  // checks its range.
  const auto at = std::find(byEnd.begin(), byEnd.end(), from) - byEnd.begin();
  const auto next = std::clamp<std::ptrdiff_t>(at + (up ? 1 : -1), 0, count - 1);
  return byEnd[static_cast<std::size_t>(next)];
}

LRESULT CChartPane::OnKeyDown(WPARAM wParam, LPARAM) {
  const auto vk = static_cast<wnd::UINT>(wParam);
  switch (vk) {
    case wnd::VK_LEFT:
    case wnd::VK_RIGHT:
    case wnd::VK_UP:
    case wnd::VK_DOWN: {
      const std::int32_t path = PathFromKey(vk);
      if (path < 0) return 0;
      // The label stands at the line's end, as the pointer there shows it.
      const chart::ChartLayout layout = Layout();
      const std::int32_t years = m_paths.horizon;
      SetHover(path, years, static_cast<int>(std::lround(layout.X(years))),
               static_cast<int>(std::lround(layout.Y(m_paths.Shown(path, years)))));
      return 0;
    }
    case wnd::VK_RETURN:
      if (m_hovered >= 0) Select(m_paths.StartYear(m_hovered));
      return 0;
    case wnd::VK_ESCAPE:
      // One Esc clears both the bold line and the selection.
      if (m_hovered >= 0) SetHover(-1, 0, m_pointer.x, m_pointer.y);
      Select(0);
      return 0;
    default:
      return 0;
  }
}

LRESULT CChartPane::OnFocusChange(WPARAM, LPARAM) {
  Invalidate();  // its focus frame
  return 0;
}

LRESULT CChartPane::OnContextMenu(WPARAM, LPARAM lParam) {
  // The picture shows the chart, not the label under the pointer.
  if (m_hovered >= 0) SetHover(-1, 0, m_pointer.x, m_pointer.y);
  wnd::CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(wnd::MF_STRING, ID_CHART_COPY_IMAGE, "Copy image");
  menu.AppendMenu(wnd::MF_STRING, ID_CHART_SAVE_IMAGE, "Save image\xE2\x80\xA6");
  int x = wnd::GET_X_LPARAM(lParam), y = wnd::GET_Y_LPARAM(lParam);
  if (x == -1 && y == -1) {
    // From the keyboard: at the chart's top left corner, in the dialog.
    x = m_hWnd->rect.left + kKeyboardMenuInset;
    y = m_hWnd->rect.top + kKeyboardMenuInset;
  }
  // With TPM_RETURNCMD the choice comes back as the result and not as a WM_COMMAND, so it is
  // handled right here.
  const int chosen = menu.TrackPopupMenu(wnd::TPM_RETURNCMD | wnd::TPM_NONOTIFY, x, y, this);
  if (chosen == ID_CHART_COPY_IMAGE) {
    if (!CopyImage()) {
      wnd::MessageBox(m_hWnd, "The chart could not be copied.", "Copy image",
                      wnd::MB_OK | wnd::MB_ICONWARNING);
    }
  } else if (chosen == ID_CHART_SAVE_IMAGE) {
    wnd::SaveFileChoice choice;
    const std::string name = "kestrum-" + std::to_string(m_horizon) + "-years.png";
    if (!wnd::GetSaveFileName(m_hWnd, "Save image", name,
                              {std::begin(kImageFilters), std::end(kImageFilters)}, choice)) {
      return 0;
    }
    const ImageType chosenType = choice.filter == 1 ? ImageType::Svg : ImageType::Png;
    std::string reason;
    // Tested ahead of SaveImage, which applies the same rule again, so that a foreign ending gets
    // a message of its own.
    if (!ImageFileName(choice.path, chosenType)) {
      wnd::MessageBox(m_hWnd,
                      "\"" + choice.path +
                          "\" was not saved: kestrum saves pictures as PNG (.png) or SVG (.svg).",
                      "Save image", wnd::MB_OK | wnd::MB_ICONWARNING);
    } else if (SaveImage(choice.path, &reason, chosenType).empty()) {
      wnd::MessageBox(m_hWnd,
                      "The chart could not be saved as \"" + choice.path + "\": " + reason + ".",
                      "Save image", wnd::MB_OK | wnd::MB_ICONWARNING);
    }
  }
  return 0;
}

// A typed ending wins over the chosen type: "chart.SVG" is saved as SVG even with the PNG filter.
std::optional<std::pair<std::string, CChartPane::ImageType>> CChartPane::ImageFileName(
    std::string path, ImageType chosen) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A name's ending: what follows its last dot, unless the name begins there.
  const bool hasEnding = dot != std::string::npos && dot > nameStart && dot + 1 < path.size();
  // "chart" and "chart." both become "chart.png" for PNG. In "a.b/chart" the dot belongs to the
  // folder, so ".png" is added, and ".png" alone counts as a name without an ending and becomes
  // ".png.png". "chart.jpg" has an ending and is turned down below.
  if (!hasEnding) {
    if (!path.empty() && path.back() == '.') path.pop_back();
    path += chosen == ImageType::Svg ? ".svg" : ".png";
    return std::pair{path, chosen};
  }
  const std::string ending = Lowered(path.substr(dot + 1));
  if (ending == "png") return std::pair{path, ImageType::Png};
  if (ending == "svg") return std::pair{path, ImageType::Svg};
  return std::nullopt;
}

void CChartPane::SetPlanLine(std::string planLine) { m_planLine = std::move(planLine); }

bool CChartPane::WithPicture(const std::function<bool(wnd::CImageDC&)>& use) const {
  wnd::RECT client;
  GetClientRect(&client);
  // A tiny picture that serves to measure text. The plan's line count decides the height, which
  // must be known before the real picture can be made.
  const wnd::CImageDC measure(m_hWnd, 1, 1, 1);
  const std::vector<std::string> lines = chart::PlanLines(measure, m_planLine, client.Width());
  wnd::CImageDC dc(m_hWnd, client.Width(),
                   chart::PictureHeight(measure, client.Height(), lines.size()), kPictureScale);
  // Without a picture, use is not called and the result is false, the same as when use itself
  // fails.
  if (!dc.IsReady()) return false;
  chart::PaintPicture(dc, m_paths, client.Width(), client.Height(), lines);
  // The picture lives until this call returns, so use must not keep the reference.
  return use(dc);
}

bool CChartPane::PicturePng(std::string& png) const {
  return WithPicture([&](wnd::CImageDC& dc) { return dc.GetPng(png) != wnd::FALSE; });
}

bool CChartPane::CopyImage() const {
  return WithPicture([](wnd::CImageDC& dc) { return dc.CopyToClipboard() != wnd::FALSE; });
}

// Returns the name really written, which can differ from the path given when an ending was added.
// The reason pointer may be null.
std::string CChartPane::SaveImage(std::string path, std::string* reason, ImageType chosen) {
  const auto name = ImageFileName(std::move(path), chosen);
  if (!name) {
    if (reason) *reason = "kestrum saves pictures as PNG (.png) or SVG (.svg)";
    return {};
  }
  std::string image;
  const bool svg = name->second == ImageType::Svg;
  if (svg) image = GetSvg();
  // The condition does the work for PNG: PicturePng fills image before SaveFile reads it, and is
  // skipped for SVG, whose text is already there. A picture that cannot be made becomes a failed
  // result, so both kinds of failure leave by the same lines.
  const files::SaveResult result =
      svg || PicturePng(image) ? files::SaveFile(name->first, image)
                               : files::SaveResult{false, "the chart's picture could not be made"};
  if (result.saved) return name->first;
  if (reason) *reason = result.reason;
  return {};
}

// Goes past WithPicture, since an SVG needs no bitmap or scale; the plan line is handed over
// whole, not split into lines first.
std::string CChartPane::GetSvg() const {
  wnd::RECT client;
  GetClientRect(&client);
  return chart::ChartSvg(m_paths, client.Width(), client.Height(), m_planLine);
}

}  // namespace kestrum
