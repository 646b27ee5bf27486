#include "chart/chart_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace kestrum::chart {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
// The finest step kept, as a share of the range's larger end: finer steps
// would put ticks closer than the doubles there, or so far from zero that
// a tick's index no longer counts by ones.
constexpr double kFinestRelativeStep = 1e-12;
constexpr int kMostIntervals = 1000;

double Finite(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kLargest, kLargest);
}

// The range's width over the intervals, divided first where the width
// itself would be infinite.
double RawStep(double low, double high, int intervals) {
  const double raw = (high - low) / intervals;
  return std::isfinite(raw) ? raw : high / intervals - low / intervals;
}

// A step the ticks can be counted in: a normal double, not lost beside the
// range's ends.
bool Countable(double low, double high, double raw) {
  const double scale = std::max(std::fabs(low), std::fabs(high));
  return raw >= kSmallestNormal && raw >= scale * kFinestRelativeStep;
}

}  // namespace

AxisTicks RoundTicks(double low, double high, int targetCount) {
  targetCount = std::clamp(targetCount, 1, kMostIntervals);
  low = Finite(low);
  high = Finite(high);
  if (low > high) std::swap(low, high);
  double raw = RawStep(low, high, targetCount);
  if (!Countable(low, high, raw)) {
    // An empty range, or one too narrow to count ticks in (subnormal
    // figures, a range below the doubles' resolution at its ends), is a
    // flat axis around its value: a tenth of it either way, or a dollar
    // where that is still too narrow.
    const double value = low / 2 + high / 2;
    const double spread = std::fabs(value) * 0.1;
    low = Finite(value - spread);
    high = Finite(value + spread);
    raw = RawStep(low, high, targetCount);
    if (!Countable(low, high, raw)) {
      low = value - 1;
      high = value + 1;
      raw = RawStep(low, high, targetCount);
    }
  }
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  AxisTicks ticks;
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    ticks.step = m * magnitude;
    if (ticks.step >= raw) break;
  }
  const double first = std::floor(low / ticks.step);
  const double last = std::ceil(high / ticks.step);
  // A countable step leaves at most targetCount + 2 intervals; the bound
  // holds whatever rounding did.
  const int intervals =
      static_cast<int>(std::min(last - first, static_cast<double>(2 * targetCount + 2)));
  ticks.values.reserve(static_cast<std::size_t>(intervals) + 1);
  for (int i = 0; i <= intervals; ++i) {
    // Near the largest double a round tick past the range would be
    // infinite: the range's own end stands in for it.
    const double value = (first + i) * ticks.step;
    ticks.values.push_back(std::isfinite(value) ? value : (value < 0 ? low : high));
  }
  return ticks;
}

namespace {

struct Unit {
  double size;
  const char* suffix;
};

constexpr Unit kUnits[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "k"}, {1, ""}};

// The fewest decimals that show a multiple of the step exactly, or -1
// where nine are not enough.
int DecimalsFor(double step) {
  for (int d = 0; d <= 9; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
  }
  return -1;
}

void TrimZeros(std::string& number) {
  const std::size_t point = number.find('.');
  if (point == std::string::npos) return;
  std::size_t end = number.find('e');
  if (end == std::string::npos) end = number.size();
  std::size_t cut = end;
  while (cut > point + 1 && number[cut - 1] == '0') --cut;
  if (cut == point + 1) --cut;
  number.erase(cut, end - cut);
}

// to_chars, not printf: the label must not depend on the C locale.
std::string Chars(double value, std::chars_format format, int precision) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, format, precision);
  if (result.ec != std::errc()) return "?";
  std::string number(digits, result.ptr);
  TrimZeros(number);
  return number;
}

}  // namespace

std::string MoneyLabel(double value, double step) {
  const double magnitude = std::fabs(value);
  if (magnitude < step * 1e-6) return "$0";
  // The sign after the "$", as every money text of the window has it.
  const std::string sign = value < 0 ? "$-" : "$";
  Unit unit = kUnits[std::size(kUnits) - 1];
  for (const Unit& u : kUnits) {
    if (magnitude >= u.size) {
      unit = u;
      break;
    }
  }
  const int decimals = DecimalsFor(step / unit.size);
  const double scaled = magnitude / unit.size;
  if (decimals >= 0 && scaled < 1e15) {
    return sign + Chars(scaled, std::chars_format::fixed, decimals) + unit.suffix;
  }
  // Too large or too fine for a unit and a few decimals: a power of ten,
  // with the step's leading digit and one more (2.5 times a power).
  int digits = 2;
  if (step > 0 && std::isfinite(step)) {
    digits = static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step))) + 1;
  }
  return sign + Chars(magnitude, std::chars_format::scientific, std::clamp(digits, 0, 16));
}

}  // namespace kestrum::chart
