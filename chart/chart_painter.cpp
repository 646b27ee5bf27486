/*
 * Paints a finished layout on a device context, in layers where later shapes cover earlier ones:
 * background, grid, axes and labels, zero line, paths, legend and title. PaintPicture adds wrapped
 * plan lines under the chart, and ChartSvg runs that same painting on an SVG context, so screen
 * and file share one path. Pens live on the stack, so each must be deselected before it goes out
 * of scope. Text colour and alignment are state of the context and carry over from one step to the
 * next.
 */
#include "chart/chart_painter.h"

#include <cmath>
#include <vector>

#include "model/format_text.h"
#include "wnd/svg_dc.h"

namespace kestrum::chart {
namespace {

int Pixel(double v) { return static_cast<int>(std::lround(v)); }

// Around the plan's lines under a picture of the chart.
constexpr int kPicturePad = 6;

// A line is broken where a point has no place on the chart.
void DrawLine(wnd::CDC& dc, const std::vector<Point>& line, const wnd::ShapeTag& tag) {
  std::vector<wnd::POINT> run;
  auto flush = [&] {
    // A run of one point has no segment to draw. The tag is set only when a polyline follows, or
    // it would be left for some later shape. A line with gaps gives one polyline per run, all with
    // the same tag.
    if (run.size() >= 2) {
      dc.TagNextShape(tag);
      dc.Polyline(run.data(), static_cast<int>(run.size()));
    }
    run.clear();
  };
  for (const Point& p : line) {
    if (std::isnan(p.x) || std::isnan(p.y)) {
      flush();
    } else {
      run.push_back({Pixel(p.x), Pixel(p.y)});
    }
  }
  // The last run has no gap after it to end it.
  flush();
}

void DrawPath(wnd::CDC& dc, const ChartPaths& paths, const ChartLayout& layout, int path,
              bool bold) {
  const bool failed = paths.Failed(path);
  wnd::CPen pen(wnd::PS_SOLID, bold ? kBoldLineWidth : kLineWidth,
                ToColorRef(LineColor(failed, bold)));
  wnd::CPen* old = dc.SelectObject(&pen);
  wnd::ShapeTag tag;
  // Spares the formatting of two strings per path on a context that would not keep them; DrawLine
  // then gets an empty tag.
  if (dc.KeepsShapes()) {
    tag = {failed ? "path failed" : "path survived",
           {{"start-year", std::to_string(paths.StartYear(path))},
            {"final-value", ShortestDecimal(paths.FinalValue(path))}}};
  }
  DrawLine(dc, layout.Line(path), tag);
  dc.SelectObject(old);
}

}  // namespace

wnd::COLORREF ToColorRef(Color color) { return wnd::RGB(color.r, color.g, color.b); }

// Rounds the average width up, so that the room kept for labels is not too narrow: 95 pixels for
// the 14 sample characters give 7, not 6. If the context measures nothing, the defaults of
// TextMetrics stay, and a legend width of 0 makes the layout estimate it.
TextMetrics MeasureText(const wnd::CDC& dc) {
  // The labels are digits, "$", "." and a unit letter.
  constexpr std::string_view kSample = "$0123456789.kM";
  const wnd::SIZE extent = dc.GetTextExtent(kSample);
  TextMetrics metrics;
  if (extent.cx > 0) {
    metrics.charWidth =
        (extent.cx + static_cast<int>(kSample.size()) - 1) / static_cast<int>(kSample.size());
  }
  if (extent.cy > 0) metrics.lineHeight = extent.cy;
  metrics.lastedWidth = dc.GetTextExtent(kLastedLegend).cx;
  metrics.failedWidth = dc.GetTextExtent(kFailedLegend).cx;
  return metrics;
}

// The layout must be built from these same paths, because one index is used for both.
void PaintChart(wnd::CDC& dc, const ChartPaths& paths, const ChartLayout& layout,
                ChartEmphasis emphasis) {
  dc.FillSolidRect({0, 0, layout.Width(), layout.Height()}, ToColorRef(kBackgroundColor));
  dc.SetTextColor(ToColorRef(kTextColor));
  const Point title = layout.TitleOrigin();
  // Returns before any pen is selected, so there is none to restore; the text alignment is left
  // centred.
  if (layout.IsEmpty()) {
    // Nothing to draw axes for: the title and why, nothing made up.
    dc.SetTextAlign(wnd::TA_LEFT | wnd::TA_TOP);
    dc.TagNextShape({"title", {}});
    dc.TextOut(Pixel(title.x), Pixel(title.y), layout.Title());
    dc.SetTextAlign(wnd::TA_CENTER | wnd::TA_TOP);
    dc.TagNextShape({"empty", {}});
    dc.TextOut(layout.Width() / 2, layout.Height() / 2 - MeasureText(dc).lineHeight / 2,
               layout.EmptyMessage());
    return;
  }
  const Rect& plot = layout.Plot();
  const int left = Pixel(plot.left), right = Pixel(plot.right);
  const int top = Pixel(plot.top), bottom = Pixel(plot.bottom);

  wnd::CPen grid(wnd::PS_SOLID, 1, ToColorRef(kGridLineColor));
  // Only this first call returns the context's own pen. The later ones return pens of this
  // function, so their results are not kept.
  wnd::CPen* old = dc.SelectObject(&grid);
  for (const Tick& t : layout.MoneyTicks()) {
    dc.MoveTo(left, Pixel(t.pixel));
    dc.LineTo(right, Pixel(t.pixel));
  }
  for (const Tick& t : layout.YearTicks()) {
    dc.MoveTo(Pixel(t.pixel), top);
    dc.LineTo(Pixel(t.pixel), bottom);
  }
  wnd::CPen axis(wnd::PS_SOLID, 1, ToColorRef(kAxisColor));
  dc.SelectObject(&axis);
  dc.MoveTo(left, top);
  dc.LineTo(left, bottom);
  dc.LineTo(right, bottom);

  const int lineHeight = MeasureText(dc).lineHeight;
  dc.SetTextAlign(wnd::TA_RIGHT | wnd::TA_TOP);
  for (const Tick& t : layout.MoneyTicks()) {
    // The text's top goes half a line above the tick, which centres the label on its grid line.
    dc.TextOut(left - 4, Pixel(t.pixel) - lineHeight / 2, t.label);
  }
  dc.SetTextAlign(wnd::TA_CENTER | wnd::TA_TOP);
  for (const Tick& t : layout.YearTicks()) dc.TextOut(Pixel(t.pixel), bottom + 3, t.label);
  const Point years = layout.YearsTitleOrigin();
  dc.TagNextShape({"axis-title", {}});
  dc.TextOut(Pixel(years.x), Pixel(years.y), kYearsAxisTitle);
  // The legend and the title further down rely on this alignment too.
  dc.SetTextAlign(wnd::TA_LEFT | wnd::TA_TOP);
  const Point money = layout.MoneyTitleOrigin();
  dc.TagNextShape({"axis-title", {}});
  dc.TextOut(Pixel(money.x), Pixel(money.y), kMoneyAxisTitle);

  wnd::CPen zero(wnd::PS_SOLID, 1, ToColorRef(kZeroLineColor));
  dc.SelectObject(&zero);
  dc.TagNextShape({"zero-line", {}});
  dc.MoveTo(left, Pixel(layout.ZeroY()));
  dc.LineTo(right, Pixel(layout.ZeroY()));
  // Must come before the paths, so that DrawPath saves and restores the context's own pen.
  dc.SelectObject(old);

  // Lasting start years first, the failed ones over them, the emphasised
  // ones over all.
  for (const bool failed : {false, true}) {
    for (int i = 0; i < paths.PathCount(); ++i) {
      if (paths.Failed(i) == failed && i != emphasis.hovered && i != emphasis.selected) {
        DrawPath(dc, paths, layout, i, false);
      }
    }
  }
  // Selected comes last and so lies on top of hovered. The range check passes over -1 and an index
  // beyond the present paths.
  for (const int i : {emphasis.hovered, emphasis.selected}) {
    if (i >= 0 && i < paths.PathCount()) DrawPath(dc, paths, layout, i, true);
  }

  for (const LegendEntry& entry : layout.Legend()) {
    wnd::CPen stroke(wnd::PS_SOLID, kBoldLineWidth, ToColorRef(entry.color));
    old = dc.SelectObject(&stroke);
    dc.TagNextShape({"legend", {}});
    dc.MoveTo(Pixel(entry.stroke.x), Pixel(entry.stroke.y));
    dc.LineTo(Pixel(entry.stroke.x + entry.strokeLength), Pixel(entry.stroke.y));
    dc.SelectObject(old);
    dc.TagNextShape({"legend", {}});
    dc.TextOut(Pixel(entry.text.x), Pixel(entry.text.y), entry.label);
  }
  dc.TagNextShape({"title", {}});
  dc.TextOut(Pixel(title.x), Pixel(title.y), layout.Title());
}

// Fills each line greedily. At 7 pixels a character and a width of 100, "Start 1966 with margin"
// breaks after "1966", since "Start 1966 with" would take 105.
std::vector<std::string> WrapText(const wnd::CDC& dc, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // A word too long for the width is still taken when the line is empty, so no blank line is put
    // out before it.
    if (!line.empty() && dc.GetTextExtent(longer).cx > width) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> PlanLines(const wnd::CDC& dc, std::string_view planLine, int width) {
  return WrapText(dc, planLine, width - 2 * kPicturePad);
}

// A chart of 400 with two plan lines of 15 gives 400 + 30 + 12 = 442. Without plan lines no
// padding is added.
int PictureHeight(const wnd::CDC& dc, int chartHeight, std::size_t planLines) {
  if (planLines == 0) return chartHeight;
  return chartHeight + static_cast<int>(planLines) * MeasureText(dc).lineHeight + 2 * kPicturePad;
}

void PaintPicture(wnd::CDC& dc, const ChartPaths& paths, int width, int chartHeight,
                  const std::vector<std::string>& planLines) {
  if (!planLines.empty()) {
    // PaintChart fills only its own height, so the strip below needs its own background.
    dc.FillSolidRect({0, chartHeight, width, PictureHeight(dc, chartHeight, planLines.size())},
                     ToColorRef(kBackgroundColor));
  }
  const ChartLayout layout(paths, width, chartHeight, MeasureText(dc));
  PaintChart(dc, paths, layout);
  const int lineHeight = MeasureText(dc).lineHeight;
  dc.SetTextColor(ToColorRef(kTextColor));
  // Set again because PaintChart leaves the text centred when the chart is empty.
  dc.SetTextAlign(wnd::TA_LEFT | wnd::TA_TOP);
  int y = chartHeight + kPicturePad;
  for (const std::string& line : planLines) {
    dc.TagNextShape({"plan", {}});
    dc.TextOut(kPicturePad, y, line);
    y += lineHeight;
  }
}

std::string ChartSvg(const ChartPaths& paths, int width, int height, std::string_view planLine) {
  // The picture's height depends on how many lines the plan wraps to, so the text is measured on a
  // throwaway context before the real one can be sized.
  const wnd::CSvgDC measure(1, 1);
  const std::vector<std::string> lines =
      planLine.empty() ? std::vector<std::string>() : PlanLines(measure, planLine, width);
  wnd::CSvgDC dc(width, PictureHeight(measure, height, lines.size()));
  PaintPicture(dc, paths, width, height, lines);
  return dc.GetSvgText();
}

}  // namespace kestrum::chart
