// A plan's other income and spending, and its yearly fee, in the words a
// person writes them: kestrum-cli's --income, --spending and --fee, the
// page's address, and the plan line. "20000,8-,prices,Social Security" is
// income of 20000 a year from plan year 8 to the end, following prices.
#pragma once

#include <string>
#include <string_view>

#include "engine/path_simulation.h"
#include "model/format_text.h"
#include "model/plan_request.h"

namespace kestrum {

// The growth's word: "prices", "fixed" or "fixed-then-prices".
const char* GrowthWord(FlowGrowth growth);

// The years part of a flow's option: "8", "1-12" or "8-".
std::string FlowYearsText(const Flow& flow);

// AMOUNT,YEARS[,GROWTH[,NAME]] read strictly, for the option named (with
// its "--"): AMOUNT a plain number above zero, YEARS one plan year from 1,
// a range whose end is not before its start, or a year and "-" for the
// rest of the path; GROWTH a growth word in any case, prices when left
// out; NAME the rest of the text, commas and all. Income keeps the amount
// as it is, spending takes it away.
Checked<Flow> ReadFlowOption(std::string_view option, std::string_view text, bool income);

// The value that ReadFlowOption reads back as the same flow (the amount as
// its size alone: the option says which way it goes).
std::string FlowOptionText(const Flow& flow);

// --fee: a percent of the stock holding a year, from 0 to below 100; it may
// carry its percent sign.
Checked<double> ReadFeeOption(std::string_view text);

// "income $20000 a year from year 8 with prices (Social Security)", the
// money as the plan line around it writes its own.
std::string FlowWords(const Flow& flow, MoneyStyle money = MoneyStyle::Plain);

// The window's summary of them: "2 items, fee 0.20%", or "none".
std::string FlowsSummary(const CalculatorSettings& settings);

}  // namespace kestrum
