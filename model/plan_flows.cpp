/*
 * Translates income and spending flows, and the fee, between option text, Flow values and words
 * for people. ReadFlowOption takes AMOUNT,YEARS[,GROWTH[,NAME]] apart and FlowOptionText writes
 * that form again. The sign of an amount is not part of that text: the caller's income flag
 * supplies it on reading. GrowthWord also gives plan files their growth words.
 */
#include "model/plan_flows.h"

#include <cmath>

#include "model/format_text.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

// One plan year of the years part, for the refusal of the whole value.
Checked<std::int32_t> ReadPlanYear(std::string_view option, std::string_view text,
                                   std::string_view year) {
  if (!IsPlainInteger(year)) {
    return RefuseValue(option, text, "has years \"" + std::string(year) + "\" that are not a year");
  }
  const std::optional<std::int32_t> value = ReadPlainInteger(year);
  if (!value || *value < 1) {
    return RefuseValue(option, text, "has a year below 1 (the first year of a path is 1)");
  }
  return *value;
}

}  // namespace

// Plan files store these words and are read by comparing with them, while ReadFlowOption spells
// them out itself, so a change has to be made in both places.
const char* GrowthWord(FlowGrowth growth) {
  switch (growth) {
    case FlowGrowth::Prices:
      return "prices";
    case FlowGrowth::Fixed:
      return "fixed";
    case FlowGrowth::FixedThenPrices:
      return "fixed-then-prices";
  }
  return "prices";
}

// Year 3 to the end gives 3-, year 5 alone gives 5, and years 3 to 7 give 3-7, the forms
// ReadFlowOption takes.
std::string FlowYearsText(const Flow& flow) {
  std::string years = std::to_string(flow.firstYear);
  if (!flow.lastYear) return years + "-";
  if (*flow.lastYear == flow.firstYear) return years;
  return years + "-" + std::to_string(*flow.lastYear);
}

Checked<Flow> ReadFlowOption(std::string_view option, std::string_view text, bool income) {
  std::string_view parts[3];
  std::string_view rest = text;
  int count = 0;
  // Splits at the first three commas only, so a name may hold commas: "500,3-7,fixed,Rent, flat"
  // gives 500, 3-7 and fixed, and leaves "Rent, flat" in rest. With fewer commas rest ends empty,
  // which means no name.
  while (count < 3) {
    const std::size_t comma = rest.find(',');
    parts[count++] = rest.substr(0, comma);
    if (comma == std::string_view::npos) {
      rest = {};
      break;
    }
    rest = rest.substr(comma + 1);
    if (count == 3) break;
  }
  Flow flow;
  const std::string_view amount = parts[0];
  if (!IsPlainDecimal(amount)) {
    return RefuseValue(option, text,
                       "has an amount \"" + std::string(amount) +
                           "\" that is not a plain number (AMOUNT,YEARS[,GROWTH[,NAME]])");
  }
  const std::optional<double> value = ReadPlainDecimal(amount);
  // The amount comes without a sign and income decides it below, so zero and negative amounts are
  // refused here.
  if (!value || !std::isfinite(*value) || !(*value > 0)) {
    return RefuseValue(option, text, "has an amount that is not a finite number above 0");
  }
  flow.amount = income ? *value : -*value;

  if (count < 2 || parts[1].empty()) {
    return RefuseValue(option, text, "has no years (AMOUNT,YEARS[,GROWTH[,NAME]])");
  }
  const std::string_view years = parts[1];
  // The search starts at the second character, so a leading minus stays with the first year, which
  // is then refused, and is not taken for the dash of a range.
  const std::size_t dash = years.find('-', 1);
  const Checked<std::int32_t> first = ReadPlanYear(option, text, years.substr(0, dash));
  if (auto* refusal = std::get_if<Refusal>(&first)) return *refusal;
  flow.firstYear = std::get<std::int32_t>(first);
  // No dash means a single year; a dash with nothing after it sets no lastYear, for a flow that
  // runs to the end.
  if (dash == std::string_view::npos) {
    flow.lastYear = flow.firstYear;
  } else if (dash + 1 < years.size()) {
    const Checked<std::int32_t> last = ReadPlanYear(option, text, years.substr(dash + 1));
    if (auto* refusal = std::get_if<Refusal>(&last)) return *refusal;
    if (std::get<std::int32_t>(last) < flow.firstYear) {
      return RefuseValue(option, text, "has years that end before they start");
    }
    flow.lastYear = std::get<std::int32_t>(last);
  }

  if (count >= 3 && !parts[2].empty()) {
    // Case is ignored; an empty growth, as in 500,3,,Rent, keeps the one Flow starts with.
    const std::string growth = AsciiLowercase(parts[2]);
    if (growth == "prices") {
      flow.growth = FlowGrowth::Prices;
    } else if (growth == "fixed") {
      flow.growth = FlowGrowth::Fixed;
    } else if (growth == "fixed-then-prices") {
      flow.growth = FlowGrowth::FixedThenPrices;
    } else {
      return RefuseValue(option, text,
                         "has a growth \"" + std::string(parts[2]) +
                             "\" that is none of prices, fixed, fixed-then-prices");
    }
  }
  flow.name = std::string(rest);
  return flow;
}

std::string FlowOptionText(const Flow& flow) {
  std::string text = ShortestDecimal(std::fabs(flow.amount)) + "," + FlowYearsText(flow);
  // The name is the fourth part, so it needs the growth written before it, even when that is
  // prices: a flow named Rent from year 3 on ends in ",3-,prices,Rent".
  if (flow.growth != FlowGrowth::Prices || !flow.name.empty()) {
    text += std::string(",") + GrowthWord(flow.growth);
  }
  if (!flow.name.empty()) text += "," + flow.name;
  return text;
}

Checked<double> ReadFeeOption(std::string_view text) {
  // One percent sign at the end is dropped, so 0.5% and 0.5 both give 0.5.
  const std::string_view number = text.ends_with('%') ? text.substr(0, text.size() - 1) : text;
  if (!IsPlainDecimal(number)) return RefuseValue("--fee", text, "is not a number");
  const std::optional<double> fee = ReadPlainDecimal(number);
  if (!fee || !std::isfinite(*fee)) return RefuseValue("--fee", text, "is out of range");
  if (!(*fee >= 0)) return RefuseValue("--fee", text, "must be 0 or more");
  if (!(*fee < 100)) return RefuseValue("--fee", text, "must be below 100");
  return *fee;
}

std::string FlowWords(const Flow& flow, MoneyStyle money) {
  std::string words = flow.amount < 0 ? "spending " : "income ";
  words += MoneyText(std::fabs(flow.amount), money) + " a year ";
  if (!flow.lastYear) {
    words += "from year " + std::to_string(flow.firstYear);
  } else if (*flow.lastYear == flow.firstYear) {
    words += "in year " + std::to_string(flow.firstYear);
  } else {
    words +=
        "in years " + std::to_string(flow.firstYear) + "\u2013" + std::to_string(*flow.lastYear);
  }
  switch (flow.growth) {
    case FlowGrowth::Prices:
      words += " with prices";
      break;
    case FlowGrowth::Fixed:
      words += " fixed";
      break;
    case FlowGrowth::FixedThenPrices:
      words += " fixed then with prices";
      break;
  }
  if (!flow.name.empty()) words += " (" + flow.name + ")";
  return words;
}

std::string FlowsSummary(const CalculatorSettings& settings) {
  std::string summary;
  const std::size_t count = settings.m_flows.size();
  if (count > 0) summary = std::to_string(count) + (count == 1 ? " item" : " items");
  // Two flows and a fee of 0.5 give "2 items, fee 0.50%"; a zero fee is left out.
  if (settings.m_feePercent != 0) {
    if (!summary.empty()) summary += ", ";
    summary += "fee " + FormatText("%.2f%%", settings.m_feePercent);
  }
  return summary.empty() ? "none" : summary;
}

}  // namespace kestrum
