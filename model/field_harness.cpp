#include "model/field_harness.h"

namespace kestrum {
namespace {

std::size_t IndexOf(InputField field) { return static_cast<std::size_t>(field); }

}  // namespace

void FieldHarness::StartUp() {
  // Each text is formatted from the settings as they stand when it is
  // written, so the expenses get the $50 that the rate's change left.
  WriteFieldText(InputField::InitialFunds, FieldText(m_settings, InputField::InitialFunds));
  WriteFieldText(InputField::WithdrawalRate, FieldText(m_settings, InputField::WithdrawalRate));
  WriteFieldText(InputField::AnnualExpenses, FieldText(m_settings, InputField::AnnualExpenses));
  WriteFieldText(InputField::BondYears, FieldText(m_settings, InputField::BondYears));
  m_useMarginBox = true;  // set without a click: the value is already true
  WriteFieldText(InputField::MarginPremium, FieldText(m_settings, InputField::MarginPremium));
  WriteFieldText(InputField::EarliestYear, FieldText(m_settings, InputField::EarliestYear));
  m_keepPaceRadio = true;
  m_replenishBox = true;
  m_repayBox = true;
  Recalculate();
}

void FieldHarness::TypeText(InputField field, std::string_view text) {
  m_texts[IndexOf(field)] = text;
  ApplyFieldChange(m_settings, *this, field, text);
}

void FieldHarness::ClickUseMargin() {
  m_useMarginBox = !m_useMarginBox;
  m_settings.m_useMargin = m_useMarginBox;
  Recalculate();
}

void FieldHarness::ClickReplenishBonds() {
  m_replenishBox = !m_replenishBox;
  Recalculate();
}

void FieldHarness::ClickRepayMargin() {
  m_repayBox = !m_repayBox;
  Recalculate();
}

// A click on the radio button already selected still sets and recalculates.
void FieldHarness::ClickPriceHigh() {
  m_priceHighRadio = true;
  m_keepPaceRadio = false;
  m_settings.m_sellAtHigh = true;
  Recalculate();
}

void FieldHarness::ClickKeepPace() {
  m_keepPaceRadio = true;
  m_priceHighRadio = false;
  m_settings.m_sellAtHigh = false;
  Recalculate();
}

const std::string& FieldHarness::Text(InputField field) const { return m_texts[IndexOf(field)]; }

void FieldHarness::ClearLog() {
  m_recalculations.clear();
  m_writes.clear();
}

void FieldHarness::WriteFieldText(InputField field, const std::string& text) {
  m_writes.push_back({field, text});
  m_texts[IndexOf(field)] = text;
  // An edit answers every write, even of an unchanged text, with a change
  // that runs before the write returns.
  ApplyFieldChange(m_settings, *this, field, text);
}

void FieldHarness::Recalculate() {
  m_recalculations.push_back({m_settings, m_replenishBox, m_repayBox});
  if (m_recalculateHook) m_recalculateHook(m_recalculations.back());
}

}  // namespace kestrum
