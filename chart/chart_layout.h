// The chart's geometry in pixels for one size of pane: the plot area, the
// axes' round ticks and labels, the zero line, each start year's line and
// its colour, and which line a point of the pane is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_paths.h"

namespace kestrum::chart {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// Start years that lasted, muted so that the failed ones stand out over them.
inline constexpr Color kSurvivedColor{0x8C, 0xA6, 0xC8};
inline constexpr Color kSurvivedBoldColor{0x1F, 0x4E, 0x8C};
inline constexpr Color kFailedColor{0xD7, 0x19, 0x1C};
inline constexpr Color kZeroLineColor{0x20, 0x20, 0x20};
inline constexpr Color kGridLineColor{0xE2, 0xE2, 0xE2};
inline constexpr Color kAxisColor{0x70, 0x70, 0x70};
inline constexpr Color kTextColor{0x00, 0x00, 0x00};
inline constexpr Color kBackgroundColor{0xFF, 0xFF, 0xFF};

inline constexpr int kLineWidth = 1;
inline constexpr int kBoldLineWidth = 3;

Color LineColor(bool failed, bool bold);

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

struct Tick {
  double value = 0;
  double pixel = 0;  // x for the years axis, y for the money axis
  std::string label;
};

// What a text is sized by: the font's average character width and its
// line height, in pixels; and the width of each of the legend's words.
struct TextMetrics {
  int charWidth = 7;
  int lineHeight = 15;
  int lastedWidth = 0;  // 0: estimated from charWidth
  int failedWidth = 0;
};

// The chart's words beside its lines.
inline constexpr char kYearsAxisTitle[] = "Years since the start";
inline constexpr char kMoneyAxisTitle[] = "Net worth";
inline constexpr char kLastedLegend[] = "lasted";
inline constexpr char kFailedLegend[] = "ran out of money";

// One entry of the legend: a short stroke of the line's colour, then its
// words, from (x, y) at the middle of the line of text.
struct LegendEntry {
  Point stroke;  // the stroke's left end
  double strokeLength = 0;
  Point text;  // top left
  Color color;
  std::string label;
};

struct Hit {
  std::int32_t path = -1;
  std::int32_t years = 0;  // the point of that path nearest the pointer
};

// Holds on to the paths: they must outlive the layout.
class ChartLayout {
 public:
  ChartLayout(const ChartPaths& paths, int width, int height, TextMetrics metrics);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const Rect& Plot() const { return m_plot; }
  const std::vector<Tick>& YearTicks() const { return m_yearTicks; }
  const std::vector<Tick>& MoneyTicks() const { return m_moneyTicks; }
  const std::string& Title() const { return m_title; }
  Point TitleOrigin() const { return m_titleOrigin; }
  // Without a start year to chart there are no axes, only the title and
  // this message in the middle of the pane.
  bool IsEmpty() const { return m_paths.PathCount() == 0; }
  const std::string& EmptyMessage() const { return m_emptyMessage; }
  // The axes' titles: the money's above its labels at the left, the years'
  // centred under theirs (its origin is the text's top centre).
  Point MoneyTitleOrigin() const { return m_moneyTitleOrigin; }
  Point YearsTitleOrigin() const { return m_yearsTitleOrigin; }
  // Right-aligned on the line of the money's title: lasted, ran out.
  const std::vector<LegendEntry>& Legend() const { return m_legend; }
  double ZeroY() const { return Y(0); }

  double X(double years) const;
  double Y(double value) const;
  // The path's points in pixels, one per year from 0 to the horizon. A
  // point whose value is not finite has no place on the chart: it is NaN.
  std::vector<Point> Line(std::int32_t path) const;

  // The line within tolerance pixels of (x, y), the nearest one, and its
  // year nearest x; none when no line is that near or the point is
  // outside the plot.
  std::optional<Hit> HitTest(double x, double y, double tolerance = 4) const;

 private:
  const ChartPaths& m_paths;
  int m_width;
  int m_height;
  Rect m_plot;
  double m_low = 0, m_high = 1;
  // Values are multiplied by m_unit before the range is taken: one half
  // where high - low would be infinite, so that a fraction stays a number.
  double m_unit = 1;
  std::vector<Tick> m_yearTicks;
  std::vector<Tick> m_moneyTicks;
  std::string m_title;
  Point m_titleOrigin;
  std::string m_emptyMessage;
  Point m_moneyTitleOrigin;
  Point m_yearsTitleOrigin;
  std::vector<LegendEntry> m_legend;
};

}  // namespace kestrum::chart
