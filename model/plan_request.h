// A plan asked for by named options, as kestrum-cli's command line and the
// web page's address give it: each value read whole, in the forms a person
// may type into the calculator's field for it ("1,000,000" or "$1,000,000"
// funds, a "4%" rate; "1,00", "1.000.000" or "1e999" are refused, and a
// word may be written in any case, "High"), the plan the options describe,
// and the options that describe a plan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/calculator_settings.h"
#include "model/format_text.h"
#include "model/named_history.h"

namespace kestrum {

// Why a value was refused, as one line naming the option and the value,
// e.g. --funds: "2,000" is not a number.
struct Refusal {
  std::string message;
  std::string option;  // the option refused, as named in the message
};

template <typename T>
using Checked = std::variant<T, Refusal>;

// The refusal for an option's value; the value is quoted as given.
Refusal RefuseValue(std::string_view option, std::string_view value, std::string_view reason);

// [+-] digits [. digits] [e [+-] digits] (or . digits), finite as a double.
Checked<double> ReadStrictDecimal(std::string_view option, std::string_view text);
// [+-] digits, within the 32-bit range.
Checked<std::int32_t> ReadStrictInteger(std::string_view option, std::string_view text);
// The text with A to Z made a to z: an option's word is read in any case.
std::string AsciiLowercase(std::string_view text);

// A plan as the calculator would hold it after start-up with the options
// applied: its settings, the two rebalancing boxes and the market history
// it is computed over.
struct Plan {
  CalculatorSettings settings;
  bool replenishBonds = true;
  bool repayMargin = true;
  NamedHistory history = BuiltIn(kStartingHistory);
};

// The calculator's plan after start-up: the defaults of every option.
Plan StartingPlan();

// The plan in one line of words, the values in the calculator's own texts:
// "Plan: funds $1000, expenses $50 (5.00%), 2 years of expenses in bonds,
// ...". kestrum-cli prints it above its results, and the chart's pictures
// carry it; without the spending when a command sets that itself. Money
// plain for kestrum-cli, in digit groups for the window's pictures.
std::string PlanLine(const Plan& plan, bool withSpending = true,
                     MoneyStyle money = MoneyStyle::Plain);

// The plan options by name, each value as given (none: not given).
struct PlanRequest {
  std::optional<std::string> funds;
  std::optional<std::string> expenses;
  std::optional<std::string> rate;
  std::optional<std::string> bondYears;
  std::optional<std::string> marginPremium;
  std::optional<std::string> trigger;
  std::optional<std::string> earliest;
  std::optional<std::string> history;      // "1998" or "2026"
  std::optional<std::string> historyFile;  // a path; not from an address
  std::optional<std::string> planFile;     // a plan file's path; not from an address
  bool noMargin = false;
  bool noReplenish = false;
  bool noRepay = false;
  // --income and --spending in the order given, each AMOUNT,YEARS[,GROWTH[,NAME]].
  struct FlowValue {
    bool income = true;
    std::string value;
  };
  std::vector<FlowValue> flows;
  std::optional<std::string> fee;
};

// Sets the option of that name (without "--"), as an address gives it: a
// flag with an empty value. The refusal of a name that is no plan option
// or of a flag given a value.
std::optional<Refusal> SetPlanOption(PlanRequest& request, std::string_view name,
                                     std::string_view value);

// The starting plan, or the plan file's (model/plan_file.h), with the rest
// of the request applied, or the refusal of the first bad value: the plan
// file first, then the history (the earliest year's default and lowest
// value are its first year), then in the order of the fields above
// (--funds, --expenses, ..., the flows in their order, --fee).
Checked<Plan> ResolvePlan(const PlanRequest& request);

// The request applied over a plan, as ResolvePlan applies it over the
// starting plan or a plan file's. What the request does not give stays as
// it is; a history given moves an earliest year that stood at the plan's
// history's first year, or lies before the new one's, to the new first
// year. Funds or a rate given make the expenses follow (rate x funds) x
// 0.01; expenses given make the rate follow. The request's planFile is not
// read here.
Checked<Plan> ResolvePlanOver(Plan plan, const PlanRequest& request);

// Drops the option a refusal of ResolvePlan names from the request (of the
// flows, the first of that option that is refused, else its last); false
// when it names none of the request's options.
bool DropRefusedOption(PlanRequest& request, const Refusal& refusal);

// The options, by their names without "--", that ask for this plan: only
// those that differ from the starting plan, each number as a person writes
// it, the shortest text that reads back as the same double ("1000000"), a
// flag with an empty value, each flow as an "income" or "spending" of its
// own, in the plan's order.
// ResolvePlan of them gives the same funds and expenses, and so the same
// figures; the rate too whenever it is the one the expenses give or the
// one that gives them.
std::vector<std::pair<std::string, std::string>> PlanOptionsOf(const Plan& plan);

// A plan in an address's query, "funds=2000&rate=4&no-margin": the options
// by name, percent-escapes and "+" decoded. Every value refused, and every
// name that is no plan option, is left out of the plan and noted, so that
// the rest of the address still counts.
struct AddressPlan {
  Plan plan;
  std::vector<Refusal> ignored;
};
AddressPlan PlanFromQuery(std::string_view query);

// The query that gives the plan back (PlanOptionsOf), escaped for an
// address; empty for the starting plan.
std::string QueryOf(const Plan& plan);

}  // namespace kestrum
