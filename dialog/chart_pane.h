// CChartPane: the chart of every start year's path beside the grid, a
// custom control of the window layer. It draws the chart on its own
// WM_PAINT, follows the pointer with WM_MOUSEMOVE (the line under it bold,
// with a label), and on a click selects that line or clears the selection,
// which it tells its parent with a WM_COMMAND notification. It is a tab
// stop: its arrow keys move the bold line from line to line, Enter selects
// that line and Esc clears the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chart/chart_layout.h"
#include "chart/chart_paths.h"
#include "engine/market_history.h"
#include "model/calculator_settings.h"
#include "wnd/image_dc.h"
#include "wnd/wnd.h"

namespace kestrum {

class CChartPane : public wnd::CWnd {
 public:
  // WM_COMMAND notification: the selected line changed.
  static constexpr wnd::UINT CPN_SELCHANGE = 1;

  wnd::BOOL Create(const wnd::RECT& rect, wnd::CWnd* pParentWnd, int nID);

  // Charts the plan over the history again; the selection stays when its
  // start year does.
  void SetPlan(std::shared_ptr<const MarketHistory> history, const CalculatorSettings& settings,
               bool replenishBonds, bool repayMargin);
  // The same with the paths already computed for the plan (the grid's run
  // computes them too); paths of another horizon or dollars than the pane
  // shows are computed again.
  void SetPlan(std::shared_ptr<const MarketHistory> history, const CalculatorSettings& settings,
               bool replenishBonds, bool repayMargin, chart::ChartPaths paths);
  void SetHorizon(std::int32_t horizon);
  std::int32_t GetHorizon() const { return m_horizon; }
  void SetRealDollars(bool realDollars);
  bool GetRealDollars() const { return m_realDollars; }

  const chart::ChartPaths& GetPaths() const { return m_paths; }
  // The selected start year, or none.
  std::optional<std::int32_t> GetSelectedStartYear() const;
  // What the label at the pointer says; empty when no line is under it.
  const std::string& GetHoverText() const { return m_hoverText; }
  // The plan in words, which the chart's pictures carry under the chart.
  void SetPlanLine(std::string planLine);
  // The chart as it stands, with its plan under it, as "Copy image" and
  // "Save image..." give it: an SVG document of the pane's width, the PNG
  // bytes of a picture at twice the screen's pixels, or that picture on
  // the clipboard.
  std::string GetSvg() const;
  bool PicturePng(std::string& png) const;
  bool CopyImage() const;
  // The geometry the pane was last painted with, for its present size.
  chart::ChartLayout Layout() const;
  enum class ImageType { Png, Svg };
  // The name a picture is saved under and its type: a name ending in .png
  // or .svg (any case) as that type, a name without an ending with the
  // chosen type's; none for any other ending, which kestrum does not write.
  static std::optional<std::pair<std::string, ImageType>> ImageFileName(std::string path,
                                                                        ImageType chosen);
  // Saves the chart as "Save image..." does, under ImageFileName's name,
  // as files::SaveFile writes any file. Returns the name written; empty on
  // failure, with the reason in *reason.
  std::string SaveImage(std::string path, std::string* reason = nullptr,
                        ImageType chosen = ImageType::Png);

 protected:
  void OnPaint();
  wnd::LRESULT OnMouseMove(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnMouseLeave(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnLeftButtonDown(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnContextMenu(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnGetDlgCode(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnKeyDown(wnd::WPARAM wParam, wnd::LPARAM lParam);
  wnd::LRESULT OnFocusChange(wnd::WPARAM wParam, wnd::LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void Recompute();
  // What the pane does once its paths are new.
  void ShowNewPaths();
  // Draws the chart's picture and hands it to use.
  bool WithPicture(const std::function<bool(wnd::CImageDC&)>& use) const;
  void SetHover(std::int32_t path, std::int32_t years, int x, int y);
  // The line the arrow key reaches from the bold one (or the selected one).
  std::int32_t PathFromKey(wnd::UINT vk) const;
  void Select(std::int32_t startYear);
  void NotifySelectionChanged();
  std::int32_t PathOfStartYear(std::int32_t startYear) const;

  std::shared_ptr<const MarketHistory> m_history;
  CalculatorSettings m_settings;
  bool m_replenishBonds = true;
  bool m_repayMargin = true;
  std::int32_t m_horizon = 30;
  bool m_realDollars = false;
  chart::ChartPaths m_paths;
  chart::TextMetrics m_metrics;
  std::int32_t m_hovered = -1;
  std::int32_t m_hoverYears = 0;
  wnd::POINT m_pointer;
  std::string m_hoverText;
  std::string m_planLine;
  std::int32_t m_selectedYear = 0;  // 0: none
};

}  // namespace kestrum
