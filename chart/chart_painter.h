// Draws the chart on any device context of the window layer: a pane being
// painted on the screen, or the SVG writer for a file.
#pragma once

#include <cstdint>
#include <string>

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

// The whole chart as an SVG document of width x height pixels.
std::string ChartSvg(const ChartPaths& paths, int width, int height);

}  // namespace kestrum::chart
