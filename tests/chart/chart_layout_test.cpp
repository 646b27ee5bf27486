// The chart's geometry: axes that hold every point, the colours of failed
// and lasting lines, and which line a point of the pane hits.
#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/chart_painter.h"
#include "wnd/svg_dc.h"

namespace kestrum::chart {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

class ChartLayoutTest : public ::testing::Test {
 protected:
  ChartLayoutTest() {
    // A plan where many start years fail at 30 years, so both colours show.
    settings.m_initialFunds = 100000;
    settings.m_annualExpenses = 7000;
    settings.m_useMargin = false;
  }
  CalculatorSettings settings;
};

TEST_F(ChartLayoutTest, EveryPointLiesInThePlotAndTheTicksFrameIt) {
  for (const bool real : {false, true}) {
    SCOPED_TRACE(real ? "start-year dollars" : "nominal");
    const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, real);
    const ChartLayout layout(paths, kWidth, kHeight, {});
    const Rect& plot = layout.Plot();
    ASSERT_GT(plot.Width(), 100);
    ASSERT_GT(plot.Height(), 100);
    EXPECT_LE(plot.right, kWidth);
    EXPECT_LE(plot.bottom, kHeight);
    for (int i = 0; i < paths.PathCount(); ++i) {
      const std::vector<Point> line = layout.Line(i);
      ASSERT_EQ(line.size(), 31u);
      EXPECT_DOUBLE_EQ(line.front().x, plot.left);
      EXPECT_DOUBLE_EQ(line.back().x, plot.right);
      for (const Point& p : line) {
        EXPECT_GE(p.y, plot.top - 1e-9);
        EXPECT_LE(p.y, plot.bottom + 1e-9);
      }
    }
    // The zero line is on the chart, and the outer money ticks are its edges.
    EXPECT_GE(layout.ZeroY(), plot.top);
    EXPECT_LE(layout.ZeroY(), plot.bottom);
    EXPECT_DOUBLE_EQ(layout.MoneyTicks().front().pixel, plot.bottom);
    EXPECT_DOUBLE_EQ(layout.MoneyTicks().back().pixel, plot.top);
    EXPECT_EQ(layout.YearTicks().front().label, "0");
    EXPECT_EQ(layout.YearTicks().back().label, "30");
  }
}

TEST_F(ChartLayoutTest, FailedLinesAreRedAndTheOthersMutedBlue) {
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  int failed = 0;
  for (int i = 0; i < paths.PathCount(); ++i) {
    if (!paths.Failed(i)) continue;
    ++failed;
    EXPECT_LT(paths.FinalValue(i), 0);
  }
  ASSERT_GT(failed, 0) << "the plan must fail somewhere";
  ASSERT_LT(failed, paths.PathCount());
  EXPECT_EQ(LineColor(true, false), kFailedColor);
  EXPECT_EQ(LineColor(true, true), kFailedColor);
  EXPECT_EQ(LineColor(false, false), kSurvivedColor);
  // Red stands out: its red channel dominates, the muted blue's does not.
  EXPECT_GT(kFailedColor.r, 2 * kFailedColor.b);
  EXPECT_GT(kSurvivedColor.b, kSurvivedColor.r);
}

// The start year that ends highest is alone at the top right corner of its
// line; a click there hits it, at the horizon's last year.
TEST_F(ChartLayoutTest, HitTestFindsTheLineUnderThePointer) {
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  const ChartLayout layout(paths, kWidth, kHeight, {});
  int top = 0;
  for (int i = 1; i < paths.PathCount(); ++i) {
    if (paths.FinalValue(i) > paths.FinalValue(top)) top = i;
  }
  const double x = layout.X(30) - 1;
  const double y = layout.Y(paths.FinalValue(top));
  const std::optional<Hit> hit = layout.HitTest(x, y);
  ASSERT_TRUE(hit);
  EXPECT_EQ(paths.StartYear(hit->path), paths.StartYear(top));
  EXPECT_EQ(hit->years, 30);

  // Midway along a year of the first path, at the year nearest the pointer.
  const std::vector<Point> line = layout.Line(0);
  const Point mid{(line[10].x * 3 + line[11].x) / 4, (line[10].y * 3 + line[11].y) / 4};
  const std::optional<Hit> onFirst = layout.HitTest(mid.x, mid.y, 0.5);
  ASSERT_TRUE(onFirst);
  EXPECT_EQ(onFirst->years, 10);

  EXPECT_FALSE(layout.HitTest(-20, -20));
  EXPECT_FALSE(layout.HitTest(kWidth + 5, kHeight / 2.0));
}

// Without a start year the chart says so and draws no axis (none that
// would run from -$1 to $1 around nothing).
TEST_F(ChartLayoutTest, NoStartYearSaysSoInsteadOfDrawingAxes) {
  settings.m_earliestYear = 1990;
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  const ChartLayout layout(paths, kWidth, kHeight, {});
  EXPECT_EQ(paths.PathCount(), 0);
  EXPECT_TRUE(layout.IsEmpty());
  EXPECT_EQ(layout.EmptyMessage(), "No start year from 1990 has 30 years of history to chart");
  EXPECT_FALSE(layout.HitTest(kWidth / 2.0, kHeight / 2.0));
  const std::string svg = ChartSvg(paths, kWidth, kHeight);
  EXPECT_NE(svg.find(">No start year from 1990 has 30 years of history to chart</text>"),
            std::string::npos);
  EXPECT_EQ(svg.find("<polyline"), std::string::npos) << "no line, no axis";
  EXPECT_EQ(svg.find("$1<"), std::string::npos);
  EXPECT_EQ(svg.find("Net worth"), std::string::npos);
}

// The axes' titles and the legend stand where they are read and clear of
// one another: the money's title above its labels, the years' under
// theirs, the legend on the money title's line at the right, in the
// lines' own colours.
TEST_F(ChartLayoutTest, TheAxesAreTitledAndTheLegendNamesBothColours) {
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  const TextMetrics metrics{7, 15, 40, 110};
  const ChartLayout layout(paths, kWidth, kHeight, metrics);
  const Rect& plot = layout.Plot();
  EXPECT_FALSE(layout.IsEmpty());
  EXPECT_GT(layout.MoneyTitleOrigin().y, layout.TitleOrigin().y + metrics.lineHeight - 1);
  EXPECT_LT(layout.MoneyTitleOrigin().y + metrics.lineHeight, plot.top);
  EXPECT_GT(layout.YearsTitleOrigin().y, plot.bottom + metrics.lineHeight);
  EXPECT_LE(layout.YearsTitleOrigin().y + metrics.lineHeight, kHeight);
  EXPECT_DOUBLE_EQ(layout.YearsTitleOrigin().x, (plot.left + plot.right) / 2);
  ASSERT_EQ(layout.Legend().size(), 2u);
  const LegendEntry& lasted = layout.Legend()[0];
  const LegendEntry& failed = layout.Legend()[1];
  EXPECT_EQ(lasted.label, "lasted");
  EXPECT_EQ(lasted.color, kSurvivedColor);
  EXPECT_EQ(failed.label, "ran out of money");
  EXPECT_EQ(failed.color, kFailedColor);
  EXPECT_DOUBLE_EQ(failed.text.x + metrics.failedWidth, kWidth - 6);
  EXPECT_LT(lasted.text.x + metrics.lastedWidth, failed.stroke.x);
  const double moneyTitleEnd =
      layout.MoneyTitleOrigin().x +
      static_cast<double>(std::string_view(kMoneyAxisTitle).size()) * metrics.charWidth;
  EXPECT_LT(moneyTitleEnd, lasted.stroke.x);
  for (const LegendEntry& entry : layout.Legend()) {
    EXPECT_DOUBLE_EQ(entry.text.y, layout.MoneyTitleOrigin().y);
    EXPECT_LT(entry.stroke.x + entry.strokeLength, entry.text.x);
  }
  const std::string svg = ChartSvg(paths, kWidth, kHeight);
  for (const char* words : {">Net worth</text>", ">Years since the start</text>", ">lasted</text>",
                            ">ran out of money</text>"}) {
    EXPECT_NE(svg.find(words), std::string::npos) << words;
  }
}

// A picture of the chart carries its plan under it, wrapped to its width.
TEST_F(ChartLayoutTest, APictureCarriesThePlanUnderTheChart) {
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  const std::string plan =
      "Plan: funds $100000, expenses $7000 (7.00%), 2 years of expenses in bonds, no margin";
  const std::string svg = ChartSvg(paths, 300, kHeight, plan);
  EXPECT_NE(svg.find("height=\""), std::string::npos);
  EXPECT_EQ(svg.find(">" + plan + "</text>"), std::string::npos) << "wrapped at 300 pixels";
  EXPECT_NE(svg.find(">Plan: funds $100000,"), std::string::npos);
  EXPECT_NE(svg.find("margin</text>"), std::string::npos);
  const wnd::CSvgDC dc(1, 1);
  const std::vector<std::string> lines = WrapText(dc, plan, 300);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(dc.GetTextExtent(line).cx, 300) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, plan);
}

}  // namespace
}  // namespace kestrum::chart
