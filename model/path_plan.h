// The engine's plan of a path from the calculator's settings and its two
// rebalancing boxes: the one place where the settings become the value
// that every sweep, chart and trace is computed from.
#pragma once

#include "engine/path_simulation.h"
#include "model/calculator_settings.h"

namespace kestrum {

PathPlan PathPlanOf(const CalculatorSettings& settings, bool replenishBonds, bool repayMargin);

}  // namespace kestrum
