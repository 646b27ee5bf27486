// The calculator's fields by control, for the tests that type into them.
#pragma once

#include "model/calculator_settings.h"
#include "res/resource.h"

namespace kestrum::testing {

struct FieldControl {
  int id;
  InputField field;
};

inline constexpr FieldControl kFieldControls[] = {
    {IDC_INITIAL_FUNDS, InputField::InitialFunds},
    {IDC_WITHDRAWAL_RATE, InputField::WithdrawalRate},
    {IDC_ANNUAL_EXPENSES, InputField::AnnualExpenses},
    {IDC_BOND_YEARS, InputField::BondYears},
    {IDC_MARGIN_PREMIUM, InputField::MarginPremium},
    {IDC_EARLIEST_YEAR, InputField::EarliestYear},
};

}  // namespace kestrum::testing
