// A plan's other income, other spending and fee as options and an
// address: each form of the years, the growth words, names with commas,
// the texts that read back as the same flows, and a bad flow in an
// address left out with the rest kept.
#include "model/plan_flows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace kestrum {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void ExpectSameFlow(const Flow& got, const Flow& want) {
  EXPECT_EQ(Bits(got.amount), Bits(want.amount));
  EXPECT_EQ(got.firstYear, want.firstYear);
  EXPECT_EQ(got.lastYear, want.lastYear);
  EXPECT_EQ(got.growth, want.growth);
  EXPECT_EQ(got.name, want.name);
}

struct ReadCase {
  const char* text;
  bool income;
  Flow flow;
};

TEST(PlanFlowsTest, EachFormOfAFlowReads) {
  const ReadCase cases[] = {
      {"20000,8", true, {.amount = 20000, .firstYear = 8, .lastYear = 8}},
      {"20000,1-12", true, {.amount = 20000, .firstYear = 1, .lastYear = 12}},
      {"20000,8-", true, {.amount = 20000, .firstYear = 8}},
      {"15000,1-12,fixed",
       false,
       {.amount = -15000, .firstYear = 1, .lastYear = 12, .growth = FlowGrowth::Fixed}},
      {"2.5e3,3-,Fixed-Then-Prices,",
       true,
       {.amount = 2500, .firstYear = 3, .growth = FlowGrowth::FixedThenPrices}},
      {"900.25,5-5,PRICES,Roof, gutters, paint",
       false,
       {.amount = -900.25, .firstYear = 5, .lastYear = 5, .name = "Roof, gutters, paint"}},
      {"1,2,,Named with the default growth",
       true,
       {.amount = 1, .firstYear = 2, .lastYear = 2, .name = "Named with the default growth"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Checked<Flow> read = ReadFlowOption("--income", c.text, c.income);
    ASSERT_TRUE(std::holds_alternative<Flow>(read)) << std::get<Refusal>(read).message;
    ExpectSameFlow(std::get<Flow>(read), c.flow);
    // Its own text reads back as the same flow.
    const Checked<Flow> back =
        ReadFlowOption("--income", FlowOptionText(std::get<Flow>(read)), c.income);
    ASSERT_TRUE(std::holds_alternative<Flow>(back)) << FlowOptionText(std::get<Flow>(read));
    ExpectSameFlow(std::get<Flow>(back), c.flow);
  }
}

TEST(PlanFlowsTest, TheAddressHoldsTheFlowsInTheirOrderAndTheFee) {
  const AddressPlan address = PlanFromQuery(
      "funds=2000&income=20000,8-&spending=15000,1-12,fixed,Mortgage&income="
      "1000.5,3,fixed-then-prices&fee=0.2");
  EXPECT_TRUE(address.ignored.empty());
  const CalculatorSettings& s = address.plan.settings;
  ASSERT_EQ(s.m_flows.size(), 3u);
  EXPECT_EQ(s.m_flows[0].amount, 20000);
  EXPECT_EQ(s.m_flows[1].amount, -15000);
  EXPECT_EQ(s.m_flows[1].name, "Mortgage");
  EXPECT_EQ(s.m_flows[2].growth, FlowGrowth::FixedThenPrices);
  EXPECT_EQ(s.m_feePercent, 0.2);
  const std::string query = QueryOf(address.plan);
  EXPECT_EQ(query,
            "funds=2000&income=20000,8-&spending=15000,1-12,fixed,Mortgage&income=1000.5,"
            "3,fixed-then-prices&fee=0.2");
  const AddressPlan back = PlanFromQuery(query);
  ASSERT_EQ(back.plan.settings.m_flows.size(), 3u);
  for (std::size_t f = 0; f < 3; ++f) ExpectSameFlow(back.plan.settings.m_flows[f], s.m_flows[f]);
  EXPECT_EQ(Bits(back.plan.settings.m_feePercent), Bits(s.m_feePercent));
  // Spaces in a name are escaped, and come back.
  Plan named = address.plan;
  named.settings.m_flows[0].name = "Social Security";
  EXPECT_EQ(PlanFromQuery(QueryOf(named)).plan.settings.m_flows[0].name, "Social Security");
}

// A refused flow is left out of an address, and only that one: the flows
// before and after it, and the fee, still count.
TEST(PlanFlowsTest, ABadFlowInTheAddressIsLeftOutAlone) {
  const AddressPlan address =
      PlanFromQuery("income=20000,8-&income=20000,12-3&spending=500,2&fee=100&income=7,1");
  std::vector<std::string> ignored;
  for (const Refusal& r : address.ignored) ignored.push_back(r.message);
  EXPECT_EQ(ignored, (std::vector<std::string>{
                         R"(--income: "20000,12-3" has years that end before they start)",
                         R"(--fee: "100" must be below 100)"}));
  const CalculatorSettings& s = address.plan.settings;
  ASSERT_EQ(s.m_flows.size(), 3u);
  EXPECT_EQ(s.m_flows[0].amount, 20000);
  EXPECT_EQ(s.m_flows[1].amount, -500);
  EXPECT_EQ(s.m_flows[2].amount, 7);
  EXPECT_EQ(s.m_feePercent, 0);
}

TEST(PlanFlowsTest, TheWindowsSummaryCountsTheFlowsAndShowsTheFee) {
  CalculatorSettings s;
  EXPECT_EQ(FlowsSummary(s), "none");
  s.m_flows.push_back({.amount = 1, .firstYear = 1});
  EXPECT_EQ(FlowsSummary(s), "1 item");
  s.m_flows.push_back({.amount = -1, .firstYear = 1});
  s.m_feePercent = 0.2;
  EXPECT_EQ(FlowsSummary(s), "2 items, fee 0.20%");
  s.m_flows.clear();
  EXPECT_EQ(FlowsSummary(s), "fee 0.20%");
}

}  // namespace
}  // namespace kestrum
