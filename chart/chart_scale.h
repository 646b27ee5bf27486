// Round tick values for an axis and their short labels ($10k, $1.2M).
#pragma once

#include <string>
#include <vector>

namespace kestrum::chart {

struct AxisTicks {
  double step = 0;
  std::vector<double> values;  // ascending, first <= low, last >= high
};

// Ticks at a round step (1, 2, 2.5 or 5 times a power of ten) covering
// [low, high] with at most about targetCount intervals. An empty range is
// widened around its value first.
AxisTicks RoundTicks(double low, double high, int targetCount);

// A tick's value in dollars, as short as the step allows and still
// distinct from its neighbours: "$0", "$250k", "$1.2M", "$-5k", "$0.05".
std::string MoneyLabel(double value, double step);

}  // namespace kestrum::chart
