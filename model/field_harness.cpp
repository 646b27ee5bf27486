#include "model/field_harness.h"

namespace kestrum {
namespace {

std::size_t IndexOf(InputField field) { return static_cast<std::size_t>(field); }

}  // namespace

void FieldHarness::TypeText(InputField field, std::string_view text) {
  m_texts[IndexOf(field)] = text;
  ApplyFieldChange(m_settings, *this, field, text, EditOrigin::Person);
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

const std::string& FieldHarness::RefusalNote(InputField field) const {
  return m_refusalNotes[IndexOf(field)];
}

void FieldHarness::MarkRefused(InputField field, const std::string& note) {
  m_refusalNotes[IndexOf(field)] = note;
}

void FieldHarness::ClearLog() {
  m_recalculations.clear();
  m_writes.clear();
}

void FieldHarness::WriteFieldText(InputField field, const std::string& text) {
  m_writes.push_back({field, text});
  m_texts[IndexOf(field)] = text;
  // An edit answers every write, even of an unchanged text, with a change
  // that runs before the write returns.
  ApplyFieldChange(m_settings, *this, field, text, EditOrigin::Program);
}

// Set without a click: the settings already hold what the boxes show.
void FieldHarness::CheckOpeningBox(OpeningBox box) {
  switch (box) {
    case OpeningBox::UseMargin:
      m_useMarginBox = true;
      break;
    case OpeningBox::KeepPace:
      m_keepPaceRadio = true;
      break;
    case OpeningBox::ReplenishBonds:
      m_replenishBox = true;
      break;
    case OpeningBox::RepayMargin:
      m_repayBox = true;
      break;
    case OpeningBox::LockFunds:
      m_lockFunds = true;
      break;
  }
}

void FieldHarness::Recalculate() {
  m_recalculations.push_back({m_settings, m_replenishBox, m_repayBox});
  if (m_recalculateHook) m_recalculateHook(m_recalculations.back());
}

}  // namespace kestrum
