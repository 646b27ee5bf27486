/*
 * Turns named text options into a plan, and a plan back into the options that ask for it. Going
 * in, an address's query is split and decoded, SetPlanOption keeps the raw texts in a request, and
 * ResolvePlan picks the base plan over which ResolvePlanOver checks and applies them, stopping at
 * the first refusal. PlanFromQuery answers a refusal by dropping the named option and resolving
 * again, so the option name a refusal carries must match what DropRefusedOption looks for. Going
 * out, PlanOptionsOf compares a plan with the starting plan and QueryOf escapes the result. The
 * order of the steps in ResolvePlanOver matters, since later values are derived from or checked
 * against earlier ones.
 */
#include "model/plan_request.h"

#include <array>
#include <cmath>
#include <utility>

#include "model/field_harness.h"
#include "model/format_text.h"
#include "model/history_file.h"
#include "model/plan_file.h"
#include "model/plan_flows.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

// Reads the text as a person writes the value in the calculator's field
// (WrittenNumber: "1,000,000", "$1,000,000", "4%"); a refusal quotes the
// text as given.
Checked<double> ReadDecimalIn(std::string_view option, std::string_view text, WrittenForm form) {
  // Two steps with two refusals: a text that is not in the given form is no number at all, while
  // one that passes the form but gives no double is reported as out of range.
  const std::optional<std::string> number = WrittenNumber(text, form);
  if (!number) return RefuseValue(option, text, "is not a number");
  const std::optional<double> value = ReadPlainDecimal(*number);
  if (!value) return RefuseValue(option, text, "is out of range");
  return *value;
}

// A refusal from the inner read passes through unchanged, because get_if is then null. The test is
// written as !(v > 0), so that not-a-number would be refused along with zero and negatives.
Checked<double> ReadAboveZero(std::string_view option, std::string_view text, WrittenForm form) {
  Checked<double> value = ReadDecimalIn(option, text, form);
  if (const double* v = std::get_if<double>(&value); v && !(*v > 0)) {
    return RefuseValue(option, text, "must be above 0");
  }
  return value;
}

// As ReadAboveZero, but zero passes: no bond years or no premium are values a plan may hold.
Checked<double> ReadZeroOrMore(std::string_view option, std::string_view text, WrittenForm form) {
  Checked<double> value = ReadDecimalIn(option, text, form);
  if (const double* v = std::get_if<double>(&value); v && !(*v >= 0)) {
    return RefuseValue(option, text, "must be 0 or more");
  }
  return value;
}

// The digit's value, 0 to 15, or -1 for any other character; the caller tests for the -1 before it
// combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// As a browser's form encoding: "+" is a space, "%XX" a byte; a "%" not
// followed by two hex digits stands for itself.
std::string DecodeQueryPart(std::string_view part) {
  std::string text;
  // One pass from left to right, and decoded bytes are not looked at again: "%2541" gives "%41",
  // not "A".
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '+') {
      text += ' ';
    } else if (part[i] == '%' && i + 2 < part.size() && HexDigit(part[i + 1]) >= 0 &&
               HexDigit(part[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The size test before it makes sure that both
      // digits exist, so a "%4" at the end of the text is kept as it stands.
      text += static_cast<char>(HexDigit(part[i + 1]) * 16 + HexDigit(part[i + 2]));
      // Steps over the two digits; the loop's own increment then moves past the second of them.
      i += 2;
    } else {
      text += part[i];
    }
  }
  return text;
}

// Letters, digits and "-._~," stand as they are (a flow's parts are
// separated by commas, which an address may hold); every other byte is
// escaped.
std::string EncodeQueryPart(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string part;
  for (const char c : text) {
    // A plain char may be signed, and a byte above 127 would then give a negative index into kHex
    // below. As unsigned, byte 0xE9 splits into 14 and 9 and is written "%E9".
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == ',') {
      part += c;
    } else {
      // A space becomes "%20" and a plus sign "%2B", so DecodeQueryPart, which reads a bare "+" as
      // a space, gives both back as they were.
      part += '%';
      part += kHex[u >> 4];
      part += kHex[u & 15];
    }
  }
  return part;
}

}  // namespace

// The option goes into the refusal twice: inside the message for a person to read, and by itself
// for DropRefusedOption to compare.
Refusal RefuseValue(std::string_view option, std::string_view value, std::string_view reason) {
  std::string message(option);
  message += ": \"";
  message += value;
  message += "\" ";
  message += reason;
  return {message, std::string(option)};
}

// Works on single bytes and ignores the locale; bytes outside A to Z, those of UTF-8 letters
// included, stay as they are.
std::string AsciiLowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Takes the plain form alone, without the currency signs, digit groups or percent signs that
// ReadDecimalIn allows through its form.
Checked<double> ReadStrictDecimal(std::string_view option, std::string_view text) {
  if (!IsPlainDecimal(text)) return RefuseValue(option, text, "is not a number");
  const std::optional<double> value = ReadPlainDecimal(text);
  if (!value) return RefuseValue(option, text, "is out of range");
  return *value;
}

// The refusal says how the text fails: "2.5" is not a whole number, "abc" is not a number, and
// "3000000000" is out of range, being above 2147483647.
Checked<std::int32_t> ReadStrictInteger(std::string_view option, std::string_view text) {
  if (!IsPlainInteger(text)) {
    return RefuseValue(option, text,
                       IsPlainDecimal(text) ? "is not a whole number" : "is not a number");
  }
  const std::optional<std::int32_t> value = ReadPlainInteger(text);
  if (!value) return RefuseValue(option, text, "is out of range");
  return *value;
}

// The history the request asks for, if it asks for one.
Checked<std::optional<NamedHistory>> ResolveHistory(const PlanRequest& request) {
  // Refused before any file is read. The refusal names --history, so dropping it leaves the file
  // in force.
  if (request.history && request.historyFile) {
    return RefuseValue("--history", *request.history,
                       "cannot be given together with --history-file");
  }
  if (request.historyFile) {
    HistoryRead read = ReadHistoryFile(*request.historyFile);
    // The file reader has its own kind of refusal; its message is kept and the option's name
    // added, which DropRefusedOption needs to find the path.
    if (auto* refusal = std::get_if<HistoryRefusal>(&read)) {
      return Refusal{refusal->message, "--history-file"};
    }
    return std::optional<NamedHistory>(
        FromFile(std::move(std::get<MarketHistory>(read)), *request.historyFile));
  }
  // An empty optional is a success that means "no history asked for", and ResolvePlanOver then
  // keeps the plan's own.
  if (!request.history) return std::optional<NamedHistory>();
  if (*request.history == "1998") return std::optional(BuiltIn(BuiltInHistory::To1998));
  if (*request.history == "2026") return std::optional(BuiltIn(BuiltInHistory::To2026));
  return RefuseValue("--history", *request.history, "is neither 1998 nor 2026");
}

Plan StartingPlan() {
  // The calculator's own opening sequence decides the defaults, so that
  // they cannot drift from what the window shows at start-up.
  FieldHarness calculator;
  // Must run before the settings and the two boxes are read. A whole calculator is built and
  // started on each call, and PlanOptionsOf makes one such call for every plan it describes.
  calculator.StartUp();
  return {calculator.Settings(), calculator.IsReplenishBondsChecked(),
          calculator.IsRepayMarginChecked()};
}

// Chooses the base alone: the plan file's plan if one is named, else the starting plan. A file
// that is refused ends the work before any other option is looked at.
Checked<Plan> ResolvePlan(const PlanRequest& request) {
  if (!request.planFile) return ResolvePlanOver(StartingPlan(), request);
  Checked<PlanFile> file = ReadPlanFile(*request.planFile);
  if (auto* refusal = std::get_if<Refusal>(&file)) return *refusal;
  return ResolvePlanOver(std::move(std::get<PlanFile>(file).plan), request);
}

Checked<Plan> ResolvePlanOver(Plan plan, const PlanRequest& request) {
  // The plan came by value, so the edits through this reference touch a copy: when a later option
  // is refused, the half-changed plan is thrown away and the caller's stays whole.
  CalculatorSettings& s = plan.settings;

  Checked<std::optional<NamedHistory>> history = ResolveHistory(request);
  if (auto* refusal = std::get_if<Refusal>(&history)) return *refusal;
  if (auto& chosen = std::get<std::optional<NamedHistory>>(history)) {
    // The history goes first because the earliest year hangs on it. With an old first year of 1871
    // and a new one of 1900, an earliest year of 1871 moves to 1900, and so would 1890, while 1950
    // stays.
    const std::int32_t firstYear = (*chosen)->FirstYear();
    if (s.m_earliestYear == s.m_historyFirstYear || s.m_earliestYear < firstYear) {
      s.m_earliestYear = firstYear;
    }
    // Set after the comparison above, which needs the old first year, and before --earliest below,
    // which is checked against the new one.
    s.m_historyFirstYear = firstYear;
    plan.history = std::move(*chosen);
  }

  // Read before the expenses and the rate, as both branches below compute from the funds set here.
  if (request.funds) {
    const Checked<double> funds = ReadAboveZero("--funds", *request.funds, kMoneyForm);
    if (auto* refusal = std::get_if<Refusal>(&funds)) return *refusal;
    s.m_initialFunds = std::get<double>(funds);
  }
  // Each of the two determines the other, so both at once could contradict. The refusal names
  // --expenses, so PlanFromQuery drops that one and the rate stays.
  if (request.expenses && request.rate) {
    return RefuseValue("--expenses", *request.expenses, "cannot be given together with --rate");
  }
  if (request.expenses) {
    const Checked<double> expenses = ReadAboveZero("--expenses", *request.expenses, kMoneyForm);
    if (auto* refusal = std::get_if<Refusal>(&expenses)) return *refusal;
    s.m_annualExpenses = std::get<double>(expenses);
    s.m_withdrawalRate = RateFromExpenses(s.m_annualExpenses, s.m_initialFunds);
    // Two valid numbers can still give an unusable rate: huge expenses on tiny funds overflow to
    // infinity, and tiny expenses on huge funds can sink to zero.
    if (!std::isfinite(s.m_withdrawalRate) || !(s.m_withdrawalRate > 0)) {
      return RefuseValue("--expenses", *request.expenses, "gives a withdrawal rate out of range");
    }
  } else if (request.rate || request.funds) {
    // Funds alone come here too and keep the rate the plan already has: funds of 2000 at a rate of
    // 4 give (4 x 2000) x 0.01 = 80 a year. With neither given, this branch is skipped and the
    // plan's expenses and rate stay as a pair.
    if (request.rate) {
      const Checked<double> rate = ReadAboveZero("--rate", *request.rate, kPercentForm);
      if (auto* refusal = std::get_if<Refusal>(&rate)) return *refusal;
      s.m_withdrawalRate = std::get<double>(rate);
    }
    s.m_annualExpenses = ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate);
    if (!std::isfinite(s.m_annualExpenses) || !(s.m_annualExpenses > 0)) {
      // Blames an option that was really given, the rate before the funds; a refusal naming an
      // absent one could not be dropped.
      return request.rate
                 ? RefuseValue("--rate", *request.rate, "gives annual expenses out of range")
                 : RefuseValue("--funds", *request.funds, "gives annual expenses out of range");
    }
  }
  if (request.bondYears) {
    const Checked<double> years = ReadZeroOrMore("--bond-years", *request.bondYears, kPlainForm);
    if (auto* refusal = std::get_if<Refusal>(&years)) return *refusal;
    s.m_bondYears = std::get<double>(years);
  }
  if (request.marginPremium) {
    const Checked<double> premium =
        ReadZeroOrMore("--margin-premium", *request.marginPremium, kPercentForm);
    if (auto* refusal = std::get_if<Refusal>(&premium)) return *refusal;
    s.m_marginPremium = std::get<double>(premium);
  }
  // The three flags can switch a thing off but not on: a plan file's "no margin" stays whatever
  // the request says.
  if (request.noMargin) s.m_useMargin = false;
  if (request.noReplenish) plan.replenishBonds = false;
  if (request.noRepay) plan.repayMargin = false;
  if (request.trigger) {
    // Compared in lower case, while a refusal quotes the word as it was typed.
    const std::string trigger = AsciiLowercase(*request.trigger);
    if (trigger == "keep-pace") {
      s.m_sellAtHigh = false;
    } else if (trigger == "high") {
      s.m_sellAtHigh = true;
    } else {
      return RefuseValue("--trigger", *request.trigger, "is neither keep-pace nor high");
    }
  }
  if (request.earliest) {
    const Checked<std::int32_t> year = ReadStrictInteger("--earliest", *request.earliest);
    if (auto* refusal = std::get_if<Refusal>(&year)) return *refusal;
    // The bound is that of the history chosen above, so the same year may pass with one history
    // and be refused with another.
    if (std::get<std::int32_t>(year) < s.m_historyFirstYear) {
      return RefuseValue("--earliest", *request.earliest,
                         "must be " + std::to_string(s.m_historyFirstYear) + " or later");
    }
    s.m_earliestYear = std::get<std::int32_t>(year);
  }
  // Flows given stand instead of the plan's own.
  if (!request.flows.empty()) s.m_flows.clear();
  for (const PlanRequest::FlowValue& given : request.flows) {
    const char* option = given.income ? "--income" : "--spending";
    // The list was emptied above, so this counts the request's flows and not the plan's. The limit
    // is tested before the text is read: the flow past the limit is refused even when it is well
    // formed.
    if (s.m_flows.size() == kMaxFlows) {
      return RefuseValue(option, given.value,
                         "is one more than the " + std::to_string(kMaxFlows) +
                             " flows of income and spending a plan may have");
    }
    Checked<Flow> flow = ReadFlowOption(option, given.value, given.income);
    if (auto* refusal = std::get_if<Refusal>(&flow)) return *refusal;
    s.m_flows.push_back(std::move(std::get<Flow>(flow)));
  }
  if (request.fee) {
    const Checked<double> fee = ReadFeeOption(*request.fee);
    if (auto* refusal = std::get_if<Refusal>(&fee)) return *refusal;
    s.m_feePercent = std::get<double>(fee);
  }
  return plan;
}

namespace {

// The options that take a value, by name without "--", and where the
// request keeps each.
struct ValueOption {
  std::string_view name;
  // Points into the request given to ValueOptions: writing through it changes that request, and
  // the table must not outlive it.
  std::optional<std::string>* value;
};

// The paths of a history file and a plan file are left out on purpose of this table, so
// SetPlanOption refuses them as unknown and an address cannot name a file to open. The array's
// size must equal the number of rows: a spare row would have an empty name and a null pointer, and
// an option with an empty name would match it.
std::array<ValueOption, 9> ValueOptions(PlanRequest& request) {
  return {{{"funds", &request.funds},
           {"expenses", &request.expenses},
           {"rate", &request.rate},
           {"bond-years", &request.bondYears},
           {"margin-premium", &request.marginPremium},
           {"trigger", &request.trigger},
           {"earliest", &request.earliest},
           {"history", &request.history},
           {"fee", &request.fee}}};
}

}  // namespace

std::optional<Refusal> SetPlanOption(PlanRequest& request, std::string_view name,
                                     std::string_view value) {
  // Stores the text unread; its value is checked later by ResolvePlanOver. A name given twice
  // keeps the last value, so "rate=4&rate=5" asks for 5.
  for (const ValueOption& option : ValueOptions(request)) {
    if (name == option.name) {
      *option.value = std::string(value);
      return std::nullopt;
    }
  }
  if (name == "income" || name == "spending") {
    // Flows add up instead of replacing one another, and their order is kept for the plan.
    request.flows.push_back({name == "income", std::string(value)});
    return std::nullopt;
  }
  const std::pair<const char*, bool*> flags[] = {{"no-margin", &request.noMargin},
                                                 {"no-replenish", &request.noReplenish},
                                                 {"no-repay", &request.noRepay}};
  for (const auto& [option, flag] : flags) {
    if (name != option) continue;
    // "no-margin=0" is refused rather than taken as "off"; "no-margin" and "no-margin=" both set
    // the flag.
    if (!value.empty()) return RefuseValue("--" + std::string(name), value, "takes no value");
    *flag = true;
    return std::nullopt;
  }
  // Nothing has been put in the request here, so the caller has only to note the refusal and need
  // not drop anything.
  Refusal unknown{"unknown option --" + std::string(name), "--" + std::string(name)};
  return unknown;
}

// True means that something was really removed. PlanFromQuery relies on this: its request shrinks
// with each retry, so its loop must end.
bool DropRefusedOption(PlanRequest& request, const Refusal& refusal) {
  for (const ValueOption& option : ValueOptions(request)) {
    // The length test turns the prefix and suffix tests into an exact match with "--" and the
    // name: "--history-file" has 14 characters and "--history" 9, so the former cannot hit the row
    // for "history".
    if (refusal.option.size() == option.name.size() + 2 && refusal.option.starts_with("--") &&
        refusal.option.ends_with(option.name) && option.value->has_value()) {
      option.value->reset();
      return true;
    }
  }
  for (const bool income : {true, false}) {
    if (refusal.option != (income ? "--income" : "--spending")) continue;
    auto& flows = request.flows;
    auto refused = flows.end();
    for (auto f = flows.begin(); f != flows.end(); ++f) {
      if (f->income != income) continue;
      // A refusal tells the option but not which of its flows, so each is read again to find the
      // culprit. With a good, a bad and a good income, the second is marked and the search stops;
      // with three good ones the mark ends on the third.
      if (std::holds_alternative<Refusal>(ReadFlowOption(refusal.option, f->value, income))) {
        refused = f;
        break;
      }
      refused = f;  // none refused: one too many, the last
    }
    // The request has no flow of this kind, so there is nothing to remove.
    if (refused == flows.end()) return false;
    flows.erase(refused);
    return true;
  }
  // Not names an address gives, but a request may hold them.
  if (refusal.option == "--history-file" && request.historyFile) {
    request.historyFile.reset();
    return true;
  }
  if (refusal.option == "--plan" && request.planFile) {
    request.planFile.reset();
    return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> PlanOptionsOf(const Plan& plan) {
  // The yardstick for the comparisons below, which are exact: a value that differs in its last bit
  // is written out.
  const Plan start = StartingPlan();
  const CalculatorSettings& s = plan.settings;
  const CalculatorSettings& d = start.settings;
  std::vector<std::pair<std::string, std::string>> options;
  if (s.m_initialFunds != d.m_initialFunds) {
    options.emplace_back("funds", PlainDecimal(s.m_initialFunds));
  }
  // The rate gives the expenses exactly in most plans; where a lock has
  // kept the expenses instead, they are what the figures need.
  if (ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate) == s.m_annualExpenses) {
    // The expenses need no option of their own here, since ResolvePlanOver computes them again
    // from funds and rate. If the funds alone differ, "funds" is enough and the starting rate does
    // the rest.
    if (s.m_withdrawalRate != d.m_withdrawalRate) {
      options.emplace_back("rate", PlainDecimal(s.m_withdrawalRate));
    }
  } else {
    // Written even if they equal the starting expenses, because a "funds" option alone would make
    // the expenses follow the rate.
    options.emplace_back("expenses", PlainDecimal(s.m_annualExpenses));
  }
  if (s.m_bondYears != d.m_bondYears) {
    options.emplace_back("bond-years", PlainDecimal(s.m_bondYears));
  }
  if (s.m_marginPremium != d.m_marginPremium) {
    options.emplace_back("margin-premium", PlainDecimal(s.m_marginPremium));
  }
  // The flags are written by their state, without a look at the starting plan, as an option exists
  // for "off" alone.
  if (!s.m_useMargin) options.emplace_back("no-margin", "");
  if (!plan.replenishBonds) options.emplace_back("no-replenish", "");
  if (!plan.repayMargin) options.emplace_back("no-repay", "");
  if (s.m_sellAtHigh != d.m_sellAtHigh) {
    options.emplace_back("trigger", s.m_sellAtHigh ? "high" : "keep-pace");
  }
  // Measured against the first year of this plan's history, not the starting plan's, because
  // naming a history already moves a default earliest year to that history's first.
  if (s.m_earliestYear != plan.history->FirstYear()) {
    options.emplace_back("earliest", std::to_string(s.m_earliestYear));
  }
  // A history file has no name an address could give.
  if (&*plan.history != &*BuiltIn(kStartingHistory)) {
    // Histories are told apart by the address of the shared object, not by their contents: a
    // file's history matches neither line and adds no option, even if its figures were the same.
    if (&*plan.history == &History1871To1998()) options.emplace_back("history", "1998");
    if (&*plan.history == &History1871To2026()) options.emplace_back("history", "2026");
  }
  for (const Flow& flow : s.m_flows) {
    // The sign picks the name, since FlowOptionText writes the amount's size alone.
    options.emplace_back(flow.amount < 0 ? "spending" : "income", FlowOptionText(flow));
  }
  if (s.m_feePercent != 0) options.emplace_back("fee", ShortestDecimal(s.m_feePercent));
  return options;
}

AddressPlan PlanFromQuery(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  AddressPlan address;
  PlanRequest request;
  while (!query.empty()) {
    // Without a further "&" this is npos, and substr then takes all that is left.
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    // Passes over the empty pieces that "a&&b" or a trailing "&" leave, which would otherwise be
    // noted as an unknown option.
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // Split first and decoded after, so an escaped "&" or "=" belongs to its text and separates
    // nothing. The first "=" divides: in "a=b=c" the value is "b=c".
    const std::string name = DecodeQueryPart(pair.substr(0, equals));
    const std::string value =
        equals == std::string_view::npos ? std::string() : DecodeQueryPart(pair.substr(equals + 1));
    if (std::optional<Refusal> refusal = SetPlanOption(request, name, value)) {
      address.ignored.push_back(std::move(*refusal));
    }
  }
  // Each round resolves the whole request afresh, as a dropped option can change what the others
  // are checked against. "funds=abc&rate=4&earliest=1" takes three rounds: the funds are refused
  // and dropped, then the earliest year, and the third gives the plan with its rate of 4.
  Checked<Plan> plan = ResolvePlan(request);
  while (const Refusal* refusal = std::get_if<Refusal>(&plan)) {
    // Noted as a copy, because the pointer aims into the plan variant, which is assigned anew
    // below.
    address.ignored.push_back(*refusal);
    if (!DropRefusedOption(request, *refusal)) {
      // A refusal no single value caused: the starting plan, untouched.
      plan = StartingPlan();
      break;
    }
    plan = ResolvePlan(request);
  }
  // The loop ends only when the variant holds a plan, so this get cannot throw.
  address.plan = std::get<Plan>(plan);
  return address;
}

std::string QueryOf(const Plan& plan) {
  std::string query;
  for (const auto& [name, value] : PlanOptionsOf(plan)) {
    if (!query.empty()) query += '&';
    query += EncodeQueryPart(name);
    // A flag is written as its bare name; PlanFromQuery reads a name without "=" as having an
    // empty value, which is what SetPlanOption wants for it.
    if (value.empty()) continue;
    query += '=';
    query += EncodeQueryPart(value);
  }
  return query;
}

std::string PlanLine(const Plan& plan, bool withSpending, MoneyStyle money) {
  const CalculatorSettings& s = plan.settings;
  std::string line = "Plan: funds " + MoneyText(s.m_initialFunds, money) + ", ";
  if (withSpending) {
    line += "expenses " + MoneyText(s.m_annualExpenses, money) + " (" +
            FieldText(s, InputField::WithdrawalRate) + "), ";
  }
  // The flows are named even without the spending: withSpending leaves out just the yearly
  // expenses and their rate.
  for (const Flow& flow : s.m_flows) line += FlowWords(flow, money) + ", ";
  if (s.m_feePercent != 0) {
    line += "fee " + ShortestDecimal(s.m_feePercent) + "% of the stocks a year, ";
  }
  line += ShortestDecimal(s.m_bondYears) + " years of expenses in bonds, ";
  line += s.m_useMargin
              ? "margin at " + ShortestDecimal(s.m_marginPremium) + "% over the one-year rate"
              : std::string("no margin");
  line += plan.replenishBonds ? ", replenish bonds" : ", no replenishing of bonds";
  line += plan.repayMargin ? ", repay margin" : ", no repaying of margin";
  line += s.m_sellAtHigh ? ", sell signal \"Price is at 5 year high\""
                         : ", sell signal \"Funds keep pace with spending\"";
  line += ", start years from " + FieldText(s, InputField::EarliestYear) + ", " +
          HistoryLabel(plan.history);
  return line;
}

}  // namespace kestrum
