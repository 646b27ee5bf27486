// Draws the chart on any device context of the window layer: a pane being
// painted on the screen, or the SVG writer for a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_layout.h"
#include "wnd/paint_dc.h"

namespace kestrum::chart {

// The lines drawn bold over the others: the one under the pointer and the
// one clicked; -1 for none.
struct ChartEmphasis {
  std::int32_t hovered = -1;
  std::int32_t selected = -1;
};

// What the chart's texts measure in the DC's font.
TextMetrics MeasureText(const wnd::CDC& dc);

wnd::COLORREF ToColorRef(Color color);

// Every start year's line is one tagged shape: class "path survived" or
// "path failed", data-start-year and data-final-value (the sweep's nominal
// outcome, written so that it reads back as the same double).
void PaintChart(wnd::CDC& dc, const ChartPaths& paths, const ChartLayout& layout,
                ChartEmphasis emphasis = {});

// The text in lines of at most width pixels in the DC's font, broken at
// spaces (a word longer than the width stands on a line of its own).
std::vector<std::string> WrapText(const wnd::CDC& dc, std::string_view text, int width);

// The chart as a picture for the clipboard or a file: the chart of width
// x chartHeight pixels, its title and legend as on the screen, then under
// it the plan it shows, in lines of that width. PictureHeight is the
// whole picture's height for those lines.
std::vector<std::string> PlanLines(const wnd::CDC& dc, std::string_view planLine, int width);
int PictureHeight(const wnd::CDC& dc, int chartHeight, std::size_t planLines);
void PaintPicture(wnd::CDC& dc, const ChartPaths& paths, int width, int chartHeight,
                  const std::vector<std::string>& planLines);

// The whole chart as an SVG document of width x height pixels; with a
// plan line, as a picture with the plan under the chart.
std::string ChartSvg(const ChartPaths& paths, int width, int height,
                     std::string_view planLine = {});

}  // namespace kestrum::chart
