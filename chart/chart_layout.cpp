/*
 * Turns yearly net worth paths into pixel geometry, worked out in the constructor and then
 * queried. The order there matters: the value range and its scale factor come first, the widest
 * money label then sets the plot rectangle, and only after that can X and Y place the ticks, since
 * they read all three. Line applies the same conversion to a whole path, and HitTest measures a
 * pointer position against the segments that Line returns.
 */
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>

#include "chart/chart_scale.h"

namespace kestrum::chart {
namespace {

constexpr int kMoneyTickTarget = 6;
constexpr int kYearTickTarget = 6;
constexpr double kPad = 6;
constexpr double kLineGap = 2;  // between two lines of text
constexpr double kTickGap = 3;  // between the plot and the years' labels
constexpr double kLegendStroke = 16;
constexpr double kLegendGap = 4;  // between a stroke and its words

// Projects p onto the line through a and b, then clamps t so that a point past either end is
// measured to that end. For p (5,3), a (0,0), b (4,0), t is 20/16, clamped to 1, and the distance
// is hypot(1,3), about 3.16. When a and b coincide t is 0, which avoids dividing by zero.
double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

Color LineColor(bool failed, bool bold) {
  if (failed) return kFailedColor;
  return bold ? kSurvivedBoldColor : kSurvivedColor;
}

ChartLayout::ChartLayout(const ChartPaths& paths, int width, int height, TextMetrics metrics)
    : m_paths(paths), m_width(width), m_height(height), m_title(ChartTitle(paths)) {
  // The money range covers every finite point and zero, so that the zero
  // line is always on the chart.
  m_low = 0;
  m_high = 0;
  for (const double v : paths.shown) {
    if (!std::isfinite(v)) continue;
    m_low = std::min(m_low, v);
    m_high = std::max(m_high, v);
  }
  // The range widens to the outermost ticks, so the lowest and highest ones lie exactly on the
  // plot's bottom and top edges.
  const AxisTicks money = RoundTicks(m_low, m_high, kMoneyTickTarget);
  m_low = money.values.front();
  m_high = money.values.back();
  // A range from -1e308 to 1e308 overflows a double when subtracted; halved first, the difference
  // is 1e308 and stays finite.
  if (!std::isfinite(m_high - m_low)) m_unit = 0.5;
  const int horizon = std::max(paths.horizon, 1);
  const AxisTicks years = RoundTicks(0, horizon, kYearTickTarget);

  std::size_t widestLabel = 0;
  for (const double v : money.values) {
    const std::string label = MoneyLabel(v, money.step);
    widestLabel = std::max(widestLabel, label.size());
    // The pixel stays 0 for now: Y needs the plot rectangle, whose left edge depends on the widest
    // of these labels.
    m_moneyTicks.push_back({v, 0, label});
  }
  const double lineHeight = metrics.lineHeight;
  m_titleOrigin = {kPad, kPad};
  // With 6 characters of 7 pixels the plot starts at 6 + 42 + 6 = 54.
  m_plot.left = kPad + static_cast<double>(widestLabel) * metrics.charWidth + kPad;
  // The title, then the money's title with the legend, then the plot with
  // room for half the top tick's label above it; under the plot the
  // years' labels, then their title.
  const double secondLine = kPad + lineHeight + kLineGap;
  m_moneyTitleOrigin = {kPad, secondLine};
  m_plot.top = secondLine + lineHeight + lineHeight / 2 + kPad;
  // At least one pixel wide even in a tiny pane, because HitTest divides by this width.
  m_plot.right = std::max(m_plot.left + 1, width - kPad - metrics.charWidth);
  // For a height of 300 and lines of 15 the bottom is 259; the years' title then starts at 279 and
  // ends at 294, one pad above the pane's edge.
  m_plot.bottom =
      std::max(m_plot.top + 1, height - kPad - lineHeight - kLineGap - lineHeight - kTickGap);
  m_yearsTitleOrigin = {(m_plot.left + m_plot.right) / 2,
                        m_plot.bottom + kTickGap + lineHeight + kLineGap};
  auto wordsWidth = [&](int measured, const char* words) {
    return measured > 0 ? measured
                        : static_cast<int>(std::string_view(words).size()) * metrics.charWidth;
  };
  const double lastedWidth = wordsWidth(metrics.lastedWidth, kLastedLegend);
  const double failedWidth = wordsWidth(metrics.failedWidth, kFailedLegend);
  const double strokeY = secondLine + lineHeight / 2;
  double right = width - kPad;
  // Laid out from the right edge leftwards, so the last entry is placed first and each one is
  // inserted at the front to keep the list in reading order. At width 400 with 112 pixels of
  // words, the text starts at 282, its stroke at 262, and the next entry ends at 250.
  for (const auto& [label, textWidth, color] :
       {std::tuple{kFailedLegend, failedWidth, kFailedColor},
        std::tuple{kLastedLegend, lastedWidth, kSurvivedColor}}) {
    const double textLeft = right - textWidth;
    const double strokeLeft = textLeft - kLegendGap - kLegendStroke;
    m_legend.insert(
        m_legend.begin(),
        LegendEntry{{strokeLeft, strokeY}, kLegendStroke, {textLeft, secondLine}, color, label});
    right = strokeLeft - 3 * kLegendGap;
  }
  if (paths.PathCount() == 0) {
    m_emptyMessage = "No start year from " + std::to_string(paths.nominal.firstStartYear) +
                     " has " + std::to_string(paths.horizon) +
                     (paths.horizon == 1 ? " year" : " years") + " of history to chart";
  }
  for (Tick& t : m_moneyTicks) t.pixel = Y(t.value);
  for (const double v : years.values) {
    // Round ticks can run past the horizon; those would fall to the right of the plot.
    if (v > horizon) break;
    m_yearTicks.push_back({v, X(v), std::to_string(static_cast<int>(v))});
  }
}

double ChartLayout::X(double years) const {
  const int horizon = std::max(m_paths.horizon, 1);
  return m_plot.left + years / horizon * m_plot.Width();
}

// Pixels grow downwards, hence the subtraction from the bottom. Each term is scaled by m_unit
// before any difference is taken; scaling afterwards would be too late to prevent an overflow.
double ChartLayout::Y(double value) const {
  return m_plot.bottom -
         (value * m_unit - m_low * m_unit) / (m_high * m_unit - m_low * m_unit) * m_plot.Height();
}

std::vector<Point> ChartLayout::Line(std::int32_t path) const {
  // X and Y, term for term, with the layout's figures in locals: stores
  // into the points could otherwise alias them and reload them per point.
  const int horizon = std::max(m_paths.horizon, 1);
  const double left = m_plot.left, width = m_plot.Width();
  const double bottom = m_plot.bottom, height = m_plot.Height();
  const double unit = m_unit, low = m_low * unit, range = m_high * unit - m_low * unit;
  const std::size_t count = static_cast<std::size_t>(m_paths.horizon + 1);
  // Paths lie one after another, horizon + 1 values each: with a horizon of 30, path 3 starts at
  // value 93. The index is not checked, so it must be below PathCount.
  const double* shown = m_paths.shown.data() + static_cast<std::size_t>(path) * count;
  std::vector<Point> points(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double v = shown[k];
    points[k] = std::isfinite(v) ? Point{left + static_cast<double>(k) / horizon * width,
                                         bottom - (v * unit - low) / range * height}
                                 : Point{std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::quiet_NaN()};
  }
  return points;
}

std::optional<Hit> ChartLayout::HitTest(double x, double y, double tolerance) const {
  if (x < m_plot.left - tolerance || x > m_plot.right + tolerance || y < m_plot.top - tolerance ||
      y > m_plot.bottom + tolerance) {
    return std::nullopt;
  }
  const Point p{x, y};
  std::optional<Hit> best;
  // Starting at the tolerance makes it the limit, and a line exactly that far away still counts.
  // The <= below also lets a later line replace an equally near one, which the drawing order
  // relies on.
  double bestDistance = tolerance;
  // Failed lines are drawn over the others, so they are tried last and win
  // at an equal distance.
  for (const bool failed : {false, true}) {
    for (int i = 0; i < m_paths.PathCount(); ++i) {
      if (m_paths.Failed(i) != failed) continue;
      const std::vector<Point> line = Line(i);
      for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        // A point without a finite value takes both segments that touch it out of the search.
        if (std::isnan(line[k].x) || std::isnan(line[k + 1].x)) continue;
        const double d = DistanceToSegment(p, line[k], line[k + 1]);
        if (d <= bestDistance) {
          bestDistance = d;
          best = Hit{i, 0};
        }
      }
    }
  }
  if (best) {
    const int horizon = std::max(m_paths.horizon, 1);
    const double years = (x - m_plot.left) / m_plot.Width() * horizon;
    // The year comes from x alone, whichever segment was nearest: with the plot's left at 54, a
    // width of 300 and a horizon of 30, x = 206 gives 15.2, so year 15. The clamp is needed
    // because x may lie outside the plot by up to the tolerance.
    best->years = std::clamp(static_cast<int>(std::lround(years)), 0, m_paths.horizon);
  }
  return best;
}

}  // namespace kestrum::chart
