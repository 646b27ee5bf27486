#include "model/calculator_settings.h"

#include <cmath>

#include "engine/market_series.h"
#include "model/format_text.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

// With no leading sign, a rewritten rate does read back as a number, at two decimals: 4.4444 is
// written as "4.44%" and read as 4.44.
constexpr const char* kRateFormat = "%.2f%%";

// The field's own tests read "above zero" and "zero or more"; a value that
// is not finite (a text such as 1e999) fails both, as not-a-number does.
bool IsAboveZero(double value) { return std::isfinite(value) && value > 0; }
// For bond years and margin premium, where zero is a valid choice.
bool IsZeroOrMore(double value) { return std::isfinite(value) && value >= 0; }

FieldEditResult Accepted() { return {true, std::nullopt, {}}; }

FieldEditResult AcceptedWithRewrite(InputField field, std::string text) {
  return {true, field, std::move(text)};
}

// Callers return this before they assign a member, so a refused edit leaves the settings as they
// were.
FieldEditResult Refused(FieldRefusal why) { return {false, std::nullopt, {}, why}; }

// Why a value read from the text failed its field's own test.
FieldRefusal WhyRefused(std::string_view text, double value, FieldRefusal outOfTest) {
  // The order decides the reason given: a blank text is also not a number, so it is tested first.
  if (IsBlankText(text)) return FieldRefusal::Empty;
  if (!BeginsWithNumber(text)) return FieldRefusal::NotANumber;
  // Positive infinity alone is too large; -1e999 falls through to the field's own reason. A year
  // arrives here as a converted integer, so it cannot take this branch.
  if (std::isinf(value) && value > 0) return FieldRefusal::TooLarge;
  return outOfTest;
}

FieldRefusal WhyNotAboveZero(std::string_view text, double value) {
  return WhyRefused(text, value, FieldRefusal::NotAboveZero);
}

std::string RefusalReason(FieldRefusal refusal, std::int32_t historyFirstYear) {
  switch (refusal) {
    case FieldRefusal::None:
      break;
    case FieldRefusal::Empty:
      return "Empty";
    case FieldRefusal::NotANumber:
      return "Not a number";
    case FieldRefusal::NotWholeNumber:
      return "Not a number as a whole";
    case FieldRefusal::NotAboveZero:
      return "Not above zero";
    case FieldRefusal::BelowZero:
      return "Below zero";
    case FieldRefusal::BeforeFirstYear:
      return "Before " + std::to_string(historyFirstYear) + ", where the history starts";
    case FieldRefusal::TooLarge:
      return "Too large";
    case FieldRefusal::OutOfRange:
      return "Out of range for the other two values";
  }
  return "";
}

}  // namespace

// Every rule stores its values before it formats the rewrite, and formats
// the rewrite from the stored value. A value derived from the other two
// must pass the same test as a typed one: one that overflows to infinity
// (or underflows to zero) rejects the whole edit, so nothing is stored.
FieldEditResult CalculatorSettings::ApplyFieldText(InputField field, std::string_view text,
                                                   bool fundsLocked, bool expensesLocked) {
  switch (field) {
    case InputField::InitialFunds: {
      const double v = ReadDecimal(text);
      if (!IsAboveZero(v)) return Refused(WhyNotAboveZero(text, v));
      if (expensesLocked) {
        const double rate = RateFromExpenses(m_annualExpenses, v);
        if (!IsAboveZero(rate)) return Refused(FieldRefusal::OutOfRange);
        m_initialFunds = v;
        m_withdrawalRate = rate;
        return AcceptedWithRewrite(InputField::WithdrawalRate,
                                   FormatText(kRateFormat, m_withdrawalRate));
      }
      const double expenses = ExpensesFromRate(v, m_withdrawalRate);
      if (!IsAboveZero(expenses)) return Refused(FieldRefusal::OutOfRange);
      m_initialFunds = v;
      m_annualExpenses = expenses;
      return AcceptedWithRewrite(InputField::AnnualExpenses, MoneyText(m_annualExpenses));
    }
    case InputField::AnnualExpenses: {
      const double v = ReadDecimal(text);
      if (!IsAboveZero(v)) return Refused(WhyNotAboveZero(text, v));
      if (fundsLocked) {
        const double rate = RateFromExpenses(v, m_initialFunds);
        if (!IsAboveZero(rate)) return Refused(FieldRefusal::OutOfRange);
        m_annualExpenses = v;
        m_withdrawalRate = rate;
        return AcceptedWithRewrite(InputField::WithdrawalRate,
                                   FormatText(kRateFormat, m_withdrawalRate));
      }
      const double funds = FundsFromRate(v, m_withdrawalRate);
      if (!IsAboveZero(funds)) return Refused(FieldRefusal::OutOfRange);
      m_annualExpenses = v;
      m_initialFunds = funds;
      return AcceptedWithRewrite(InputField::InitialFunds, MoneyText(m_initialFunds));
    }
    case InputField::WithdrawalRate: {
      // The funds box is not consulted here: the expenses box alone decides.
      const double v = ReadDecimal(text);
      if (!IsAboveZero(v)) return Refused(WhyNotAboveZero(text, v));
      if (expensesLocked) {
        const double funds = FundsFromRate(m_annualExpenses, v);
        if (!IsAboveZero(funds)) return Refused(FieldRefusal::OutOfRange);
        m_withdrawalRate = v;
        m_initialFunds = funds;
        return AcceptedWithRewrite(InputField::InitialFunds, MoneyText(m_initialFunds));
      }
      const double expenses = ExpensesFromRate(m_initialFunds, v);
      if (!IsAboveZero(expenses)) return Refused(FieldRefusal::OutOfRange);
      m_withdrawalRate = v;
      m_annualExpenses = expenses;
      return AcceptedWithRewrite(InputField::AnnualExpenses, MoneyText(m_annualExpenses));
    }
    case InputField::BondYears: {
      // A text that is not a number reads 0 here and is taken as 0.
      const double v = ReadDecimal(text);
      if (!IsZeroOrMore(v)) return Refused(WhyRefused(text, v, FieldRefusal::BelowZero));
      m_bondYears = v;
      return Accepted();
    }
    case InputField::MarginPremium: {
      const double v = ReadDecimal(text);
      if (!IsZeroOrMore(v)) return Refused(WhyRefused(text, v, FieldRefusal::BelowZero));
      m_marginPremium = v;
      return Accepted();
    }
    case InputField::EarliestYear: {
      const std::int32_t v = ReadInteger(text);
      if (v < m_historyFirstYear)
        return Refused(WhyRefused(text, v, FieldRefusal::BeforeFirstYear));
      m_earliestYear = v;
      return Accepted();
    }
  }
  return {};
}

std::string FieldText(const CalculatorSettings& settings, InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return MoneyText(settings.m_initialFunds);
    case InputField::WithdrawalRate:
      return FormatText(kRateFormat, settings.m_withdrawalRate);
    case InputField::AnnualExpenses:
      return MoneyText(settings.m_annualExpenses);
    case InputField::BondYears:
      return FormatText("%.0f", settings.m_bondYears);
    case InputField::MarginPremium:
      return FormatText("%.1f%%", settings.m_marginPremium);
    case InputField::EarliestYear:
      return FormatText("%i", settings.m_earliestYear);
  }
  return {};
}

namespace {

WrittenForm FormOf(InputField field) {
  switch (field) {
    case InputField::InitialFunds:
    case InputField::AnnualExpenses:
      return kMoneyForm;
    case InputField::WithdrawalRate:
    case InputField::MarginPremium:
      return kPercentForm;
    case InputField::BondYears:
      return kPlainForm;
    case InputField::EarliestYear:
      break;
  }
  return kYearForm;
}

}  // namespace

std::optional<std::string> PersonsNumber(InputField field, std::string_view text) {
  return WrittenNumber(text, FormOf(field));
}

namespace {

// Why a person's text is no number as a whole: nothing at all, no number at
// its start (past a "$" the field takes), or more than one number.
FieldRefusal WhyNotWhole(InputField field, std::string_view text) {
  if (IsBlankText(text)) return FieldRefusal::Empty;
  if (FormOf(field).dollar) {
    const std::size_t first = SkipBlanks(text);
    if (first < text.size() && text[first] == '$') text.remove_prefix(first + 1);
  }
  return BeginsWithNumber(text) ? FieldRefusal::NotWholeNumber : FieldRefusal::NotANumber;
}

}  // namespace

// Call it after the edit has been applied, since it quotes the settings as they stand: a refused
// edit has left the earlier value there, and that is what the results use.
std::string RefusalNote(const CalculatorSettings& settings, InputField field,
                        FieldRefusal refusal) {
  if (refusal == FieldRefusal::None) return {};
  std::string inUse;
  switch (field) {
    // ShortestDecimal is used here and for the premium because FieldText would round: 2.5 bond
    // years would lose the half.
    case InputField::BondYears:
      inUse = ShortestDecimal(settings.m_bondYears) + " years of expenses in bonds";
      break;
    case InputField::MarginPremium:
      inUse = ShortestDecimal(settings.m_marginPremium) + "% over the one-year rate";
      break;
    case InputField::EarliestYear:
      inUse = "start years from " + FieldText(settings, field);
      break;
    default:
      inUse = FieldText(settings, field);
      break;
  }
  return RefusalReason(refusal, settings.m_historyFirstYear) + ": the results are for " + inUse;
}

bool ShowsValueInUse(const CalculatorSettings& settings, InputField field, std::string_view text) {
  const std::optional<std::string> typed = PersonsNumber(field, text);
  if (!typed) return false;
  CalculatorSettings read = settings;
  switch (field) {
    case InputField::InitialFunds:
      read.m_initialFunds = ReadDecimal(*typed);
      break;
    case InputField::WithdrawalRate:
      read.m_withdrawalRate = ReadDecimal(*typed);
      break;
    case InputField::AnnualExpenses:
      read.m_annualExpenses = ReadDecimal(*typed);
      break;
    case InputField::BondYears:
      read.m_bondYears = ReadDecimal(*typed);
      break;
    case InputField::MarginPremium:
      read.m_marginPremium = ReadDecimal(*typed);
      break;
    case InputField::EarliestYear:
      read.m_earliestYear = ReadInteger(*typed);
      break;
  }
  return FieldText(read, field) == FieldText(settings, field);
}

void ApplyFieldChange(CalculatorSettings& settings, FieldChangeHost& host, InputField field,
                      std::string_view text, EditOrigin origin) {
  std::optional<std::string> typed;
  if (origin == EditOrigin::Person) {
    typed = PersonsNumber(field, text);
    if (!typed) {
      host.MarkRefused(field, RefusalNote(settings, field, WhyNotWhole(field, text)));
      return;
    }
  }
  const FieldEditResult result = settings.ApplyFieldText(
      field, typed ? *typed : text, host.IsFundsLocked(), host.IsExpensesLocked());
  // The calculator's own text is the value in use even where the rules
  // refuse it: its "$" is what ends the chain.
  host.MarkRefused(field, origin == EditOrigin::Person
                              ? RefusalNote(settings, field, result.refusal)
                              : std::string());
  if (!result.accepted) return;
  // The write comes back as a change of the rewritten field, which runs to
  // its end (its own recalculation included) before this one recalculates.
  if (result.rewriteField) host.WriteFieldText(*result.rewriteField, result.rewriteText);
  host.Recalculate();
}

}  // namespace kestrum
