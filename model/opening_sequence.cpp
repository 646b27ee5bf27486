#include "model/opening_sequence.h"

#include <variant>

namespace kestrum {
namespace {

using OpeningStep = std::variant<InputField, OpeningBox>;

// In the order the window's controls get their first state.
constexpr OpeningStep kOpeningSteps[] = {
    InputField::InitialFunds, InputField::WithdrawalRate, InputField::AnnualExpenses,
    InputField::BondYears,    OpeningBox::UseMargin,      InputField::MarginPremium,
    InputField::EarliestYear, OpeningBox::KeepPace,       OpeningBox::ReplenishBonds,
    OpeningBox::RepayMargin,
};

}  // namespace

void RunOpeningSequence(const CalculatorSettings& settings, OpeningHost& host) {
  for (const OpeningStep& step : kOpeningSteps) {
    if (const InputField* field = std::get_if<InputField>(&step)) {
      host.WriteFieldText(*field, FieldText(settings, *field));
    } else {
      host.CheckOpeningBox(std::get<OpeningBox>(step));
    }
  }
  host.Recalculate();
  // Typing the funds and then the expenses, as people do, must keep the
  // funds and move the rate. Ticked once the fields and the grid stand, so
  // that the opening cascade and its grid are those of clear boxes.
  host.CheckOpeningBox(OpeningBox::LockFunds);
}

}  // namespace kestrum
