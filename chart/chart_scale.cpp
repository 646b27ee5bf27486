#include "chart/chart_scale.h"

#include <charconv>
#include <cmath>

namespace kestrum::chart {

AxisTicks RoundTicks(double low, double high, int targetCount) {
  if (!(high > low)) {
    const double spread = low == 0 ? 1 : std::fabs(low) * 0.1;
    low -= spread;
    high += spread;
  }
  if (targetCount < 1) targetCount = 1;
  double raw = (high - low) / targetCount;
  // A range wider than the largest double is divided before it is spanned.
  if (!std::isfinite(raw)) raw = high / targetCount - low / targetCount;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  AxisTicks ticks;
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    ticks.step = m * magnitude;
    if (ticks.step >= raw) break;
  }
  const double first = std::floor(low / ticks.step);
  const double last = std::ceil(high / ticks.step);
  for (double k = first; k <= last; ++k) {
    // Near the largest double a round tick past the range would be
    // infinite: the range's own end stands in for it.
    const double value = k * ticks.step;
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

// The fewest decimals that show a multiple of the step exactly.
int DecimalsFor(double step) {
  for (int d = 0; d < 9; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
  }
  return 9;
}

}  // namespace

std::string MoneyLabel(double value, double step) {
  const double magnitude = std::fabs(value);
  if (magnitude < step * 1e-6) return "$0";
  Unit unit = kUnits[std::size(kUnits) - 1];
  for (const Unit& u : kUnits) {
    if (magnitude >= u.size) {
      unit = u;
      break;
    }
  }
  const int decimals = DecimalsFor(step / unit.size);
  // to_chars, not printf: the label must not depend on the C locale.
  char digits[64];
  const double scaled = magnitude / unit.size;
  auto result = scaled < 1e15 ? std::to_chars(digits, digits + sizeof digits, scaled,
                                              std::chars_format::fixed, decimals)
                              : std::to_chars(digits, digits + sizeof digits, scaled,
                                              std::chars_format::scientific, 2);
  if (result.ec != std::errc()) return "?";
  std::string number(digits, result.ptr);
  if (number.find('.') != std::string::npos && number.find('e') == std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return std::string(value < 0 ? "-$" : "$") + number + unit.suffix;
}

}  // namespace kestrum::chart
