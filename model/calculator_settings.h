// The plan the user types into the calculator, and the rules that turn a
// field's new text into stored values: the acceptance tests and the lock
// rules that keep funds, rate and expenses tied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/market_series.h"
#include "engine/path_simulation.h"

namespace kestrum {

enum class InputField {
  InitialFunds,
  WithdrawalRate,
  AnnualExpenses,
  BondYears,
  MarginPremium,
  EarliestYear,
};

// Why a field's text was refused, for the mark the window puts on it.
enum class FieldRefusal {
  None,
  Empty,            // nothing but blanks
  NotANumber,       // does not begin with a number
  NotWholeNumber,   // begins with one, but the whole text is not one
  NotAboveZero,     // funds, rate, expenses
  BelowZero,        // bond years, margin premium
  BeforeFirstYear,  // the earliest year
  TooLarge,         // beyond the largest double
  OutOfRange,       // a value derived from it overflows or underflows
};

struct FieldEditResult {
  bool accepted = false;
  std::optional<InputField> rewriteField;
  std::string rewriteText;                    // meaningful only with a rewriteField
  FieldRefusal refusal = FieldRefusal::None;  // when not accepted
};

// Who changed a field's text: a person (a keystroke, a paste) or the
// calculator's own rewrite.
enum class EditOrigin { Person, Program };

struct CalculatorSettings {
  double m_initialFunds = 1000.0;
  double m_withdrawalRate = 5.0;
  double m_annualExpenses = 5000.0;
  double m_bondYears = 2.0;
  bool m_useMargin = true;
  double m_marginPremium = 2.0;
  std::int32_t m_earliestYear = 1871;
  bool m_sellAtHigh = false;
  // Not a field of its own: the first year of the market history in use,
  // the lowest earliest year the field accepts.
  std::int32_t m_historyFirstYear = kFirstDataYear;
  // Other income and spending (at most kMaxFlows, in the order they add
  // up) and the yearly fee in percent of the stocks; not fields either.
  std::vector<Flow> m_flows;
  double m_feePercent = 0;

  // Parses, tests and stores one field's whole text and applies its lock
  // rule. When accepted, every new value is already stored and the three
  // tied fields name the field to rewrite with its text.
  FieldEditResult ApplyFieldText(InputField field, std::string_view text, bool fundsLocked,
                                 bool expensesLocked);
};

// The text the calculator writes into a field for its current value, money
// in digit groups ("$1,000,000"), which the rules read as 0 all the same.
std::string FieldText(const CalculatorSettings& settings, InputField field);

// What a person's edit of the field is read as: the whole text as one
// number in the forms the field takes (the funds and the expenses a "$" in
// front and digit groups, "$ 1,000,000"; the rate and the margin premium a
// "%" at the end; the year whole digits), as a plain number for the rules;
// none when the text is not one as a whole. The calculator's own writes are
// not read so: its money texts begin with "$" and the rules read them as 0,
// which ends each chain of rewrites.
std::optional<std::string> PersonsNumber(InputField field, std::string_view text);

// What the window tells a person about a refused text: why, and which value
// the results are for ("Not a number: the results are for $1000").
std::string RefusalNote(const CalculatorSettings& settings, InputField field, FieldRefusal refusal);

// Whether the field's text, read as a person's edit, gives the value in
// use, to the precision of the field's own text (money to the whole
// dollar). Unless the field is marked as refused, this holds after every
// change: what the window shows is the plan it computes.
bool ShowsValueInUse(const CalculatorSettings& settings, InputField field, std::string_view text);

// The three ways one of the tied values is derived from the other two, in
// the order of operations the lock rules use (the product first, and
// * 0.01 rather than / 100: the two can differ in the last bit). Anything
// else that derives one of them, such as the command-line tool, calls these.
constexpr double ExpensesFromRate(double funds, double rate) { return (rate * funds) * 0.01; }
constexpr double RateFromExpenses(double expenses, double funds) {
  return (expenses * 100) / funds;
}
constexpr double FundsFromRate(double expenses, double rate) { return (expenses * 100) / rate; }

// What a change of a field needs from the window that holds it. The window
// binding and the test harness both implement it, and both run a change
// through ApplyFieldChange, so the rules exist once.
class FieldChangeHost {
 public:
  virtual bool IsFundsLocked() const = 0;
  virtual bool IsExpensesLocked() const = 0;
  // Writes the text into the field; the write must come back as a change of
  // that field (ApplyFieldChange, nested) before it returns.
  virtual void WriteFieldText(InputField field, const std::string& text) = 0;
  virtual void Recalculate() = 0;
  // Marks the field's text as refused, with the note to show; an empty
  // note clears the mark.
  virtual void MarkRefused(InputField field, const std::string& note) = 0;

 protected:
  ~FieldChangeHost() = default;
};

// One change of a field's text: apply it; when accepted, write the rewrite
// (which nests its own change) and then recalculate once. A rejected text
// changes nothing and recalculates nothing. A person's edit is read as
// PersonsNumber reads it, whole or not at all, and marks or clears the
// field's refusal; the
// calculator's own write reads as written and clears any mark, since its
// text is the value in use.
void ApplyFieldChange(CalculatorSettings& settings, FieldChangeHost& host, InputField field,
                      std::string_view text, EditOrigin origin);

}  // namespace kestrum
