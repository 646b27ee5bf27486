/*
 * Copies the settings a path needs, and the two rebalancing choices, into the engine's plan field
 * by field; the withdrawal rate stays behind, since annual expenses are passed as an amount.
 */
#include "model/path_plan.h"

namespace kestrum {

PathPlan PathPlanOf(const CalculatorSettings& settings, bool replenishBonds, bool repayMargin) {
  PathPlan plan;
  plan.initialFunds = settings.m_initialFunds;
  plan.bondYears = settings.m_bondYears;
  plan.annualExpenses = settings.m_annualExpenses;
  plan.useMargin = settings.m_useMargin;
  plan.marginPremium = settings.m_marginPremium;
  plan.replenishBonds = replenishBonds;
  plan.repayMargin = repayMargin;
  plan.sellAtHigh = settings.m_sellAtHigh;
  plan.flows = settings.m_flows;
  plan.feePercent = settings.m_feePercent;
  return plan;
}

}  // namespace kestrum
