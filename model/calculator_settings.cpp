#include "model/calculator_settings.h"

#include <cmath>

#include "engine/market_series.h"
#include "model/format_text.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

constexpr const char* kMoneyFormat = "$%.0f";
constexpr const char* kRateFormat = "%.2f%%";

// The field's own tests read "above zero" and "zero or more"; a value that
// is not finite (a text such as 1e999) fails both, as not-a-number does.
bool IsAboveZero(double value) { return std::isfinite(value) && value > 0; }
bool IsZeroOrMore(double value) { return std::isfinite(value) && value >= 0; }

FieldEditResult Accepted() { return {true, std::nullopt, {}}; }

FieldEditResult AcceptedWithRewrite(InputField field, std::string text) {
  return {true, field, std::move(text)};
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
      if (!IsAboveZero(v)) return {};
      if (expensesLocked) {
        const double rate = RateFromExpenses(m_annualExpenses, v);
        if (!IsAboveZero(rate)) return {};
        m_initialFunds = v;
        m_withdrawalRate = rate;
        return AcceptedWithRewrite(InputField::WithdrawalRate,
                                   FormatText(kRateFormat, m_withdrawalRate));
      }
      const double expenses = ExpensesFromRate(v, m_withdrawalRate);
      if (!IsAboveZero(expenses)) return {};
      m_initialFunds = v;
      m_annualExpenses = expenses;
      return AcceptedWithRewrite(InputField::AnnualExpenses,
                                 FormatText(kMoneyFormat, m_annualExpenses));
    }
    case InputField::AnnualExpenses: {
      const double v = ReadDecimal(text);
      if (!IsAboveZero(v)) return {};
      if (fundsLocked) {
        const double rate = RateFromExpenses(v, m_initialFunds);
        if (!IsAboveZero(rate)) return {};
        m_annualExpenses = v;
        m_withdrawalRate = rate;
        return AcceptedWithRewrite(InputField::WithdrawalRate,
                                   FormatText(kRateFormat, m_withdrawalRate));
      }
      const double funds = FundsFromRate(v, m_withdrawalRate);
      if (!IsAboveZero(funds)) return {};
      m_annualExpenses = v;
      m_initialFunds = funds;
      return AcceptedWithRewrite(InputField::InitialFunds,
                                 FormatText(kMoneyFormat, m_initialFunds));
    }
    case InputField::WithdrawalRate: {
      // The funds box is not consulted here: the expenses box alone decides.
      const double v = ReadDecimal(text);
      if (!IsAboveZero(v)) return {};
      if (expensesLocked) {
        const double funds = FundsFromRate(m_annualExpenses, v);
        if (!IsAboveZero(funds)) return {};
        m_withdrawalRate = v;
        m_initialFunds = funds;
        return AcceptedWithRewrite(InputField::InitialFunds,
                                   FormatText(kMoneyFormat, m_initialFunds));
      }
      const double expenses = ExpensesFromRate(m_initialFunds, v);
      if (!IsAboveZero(expenses)) return {};
      m_withdrawalRate = v;
      m_annualExpenses = expenses;
      return AcceptedWithRewrite(InputField::AnnualExpenses,
                                 FormatText(kMoneyFormat, m_annualExpenses));
    }
    case InputField::BondYears: {
      const double v = ReadDecimal(text);
      if (!IsZeroOrMore(v)) return {};
      m_bondYears = v;
      return Accepted();
    }
    case InputField::MarginPremium: {
      const double v = ReadDecimal(text);
      if (!IsZeroOrMore(v)) return {};
      m_marginPremium = v;
      return Accepted();
    }
    case InputField::EarliestYear: {
      const std::int32_t v = ReadInteger(text);
      if (v < kFirstDataYear) return {};
      m_earliestYear = v;
      return Accepted();
    }
  }
  return {};
}

std::string FieldText(const CalculatorSettings& settings, InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return FormatText(kMoneyFormat, settings.m_initialFunds);
    case InputField::WithdrawalRate:
      return FormatText(kRateFormat, settings.m_withdrawalRate);
    case InputField::AnnualExpenses:
      return FormatText(kMoneyFormat, settings.m_annualExpenses);
    case InputField::BondYears:
      return FormatText("%.0f", settings.m_bondYears);
    case InputField::MarginPremium:
      return FormatText("%.1f%%", settings.m_marginPremium);
    case InputField::EarliestYear:
      return FormatText("%i", settings.m_earliestYear);
  }
  return {};
}

void ApplyFieldChange(CalculatorSettings& settings, FieldChangeHost& host, InputField field,
                      std::string_view text) {
  const FieldEditResult result =
      settings.ApplyFieldText(field, text, host.IsFundsLocked(), host.IsExpensesLocked());
  if (!result.accepted) return;
  // The write comes back as a change of the rewritten field, which runs to
  // its end (its own recalculation included) before this one recalculates.
  if (result.rewriteField) host.WriteFieldText(*result.rewriteField, result.rewriteText);
  host.Recalculate();
}

}  // namespace kestrum
