// The chart's geometry: axes that hold every point, the colours of failed
// and lasting lines, and which line a point of the pane hits.
#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST_F(ChartLayoutTest, NoStartYearLeavesAnEmptyChartWithAxes) {
  settings.m_earliestYear = 1990;
  const ChartPaths paths = ComputeChartPaths(History1871To1998(), settings, true, true, 30, false);
  const ChartLayout layout(paths, kWidth, kHeight, {});
  EXPECT_EQ(paths.PathCount(), 0);
  EXPECT_GE(layout.MoneyTicks().size(), 2u);
  EXPECT_FALSE(layout.HitTest(layout.X(15), layout.ZeroY()));
}

}  // namespace
}  // namespace kestrum::chart
