// A calculator without a window: six field texts, the check boxes and the
// two radio buttons as plain state, driven the way the dialog's handlers
// drive the model. A write into a field comes back at once as that field's
// change, as an edit control's does, so tests and the fuzzer run the same
// cascade as the window.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/calculator_settings.h"
#include "model/opening_sequence.h"

namespace kestrum {

inline constexpr std::size_t kInputFieldCount = 6;

class FieldHarness : public OpeningHost {
 public:
  // What one recalculation ran on: the settings and the two rebalancing
  // boxes, which live only in the boxes.
  struct Recalculation {
    CalculatorSettings settings;
    bool replenishBonds = false;
    bool repayMargin = false;
  };

  // A text the calculator itself wrote into a field.
  struct FieldWrite {
    InputField field;
    std::string text;
    bool operator==(const FieldWrite&) const = default;
  };

  FieldHarness() = default;

  // The opening sequence, as the dialog runs it.
  void StartUp() { RunOpeningSequence(m_settings, *this); }

  // The user replaces the field's whole text (a paste, or one keystroke
  // that leaves this text): a person's edit.
  void TypeText(InputField field, std::string_view text);

  // Clicks. A lock box only toggles; the others recalculate.
  void ClickLockFunds() { m_lockFunds = !m_lockFunds; }
  void ClickLockRate() { m_lockRate = !m_lockRate; }
  void ClickLockExpenses() { m_lockExpenses = !m_lockExpenses; }
  void ClickUseMargin();
  void ClickReplenishBonds();
  void ClickRepayMargin();
  void ClickPriceHigh();
  void ClickKeepPace();

  const CalculatorSettings& Settings() const { return m_settings; }
  const std::string& Text(InputField field) const;
  // What the field's refusal mark says; empty while the field is unmarked.
  const std::string& RefusalNote(InputField field) const;
  const std::vector<Recalculation>& Recalculations() const { return m_recalculations; }
  const std::vector<FieldWrite>& Writes() const { return m_writes; }
  void ClearLog();

  bool IsRateLocked() const { return m_lockRate; }
  bool IsUseMarginChecked() const { return m_useMarginBox; }
  bool IsReplenishBondsChecked() const { return m_replenishBox; }
  bool IsRepayMarginChecked() const { return m_repayBox; }
  bool IsPriceHighChecked() const { return m_priceHighRadio; }
  bool IsKeepPaceChecked() const { return m_keepPaceRadio; }

  // Called after each recalculation is logged, e.g. to format the grid.
  void SetRecalculateHook(std::function<void(const Recalculation&)> hook) {
    m_recalculateHook = std::move(hook);
  }

  // FieldChangeHost
  bool IsFundsLocked() const override { return m_lockFunds; }
  bool IsExpensesLocked() const override { return m_lockExpenses; }
  void WriteFieldText(InputField field, const std::string& text) override;
  void Recalculate() override;
  void MarkRefused(InputField field, const std::string& note) override;

  // OpeningHost
  void CheckOpeningBox(OpeningBox box) override;

 private:
  CalculatorSettings m_settings;
  std::array<std::string, kInputFieldCount> m_texts;
  std::array<std::string, kInputFieldCount> m_refusalNotes;
  bool m_lockFunds = false;
  bool m_lockRate = false;
  bool m_lockExpenses = false;
  bool m_useMarginBox = false;
  bool m_replenishBox = false;
  bool m_repayBox = false;
  bool m_priceHighRadio = false;
  bool m_keepPaceRadio = false;
  std::vector<Recalculation> m_recalculations;
  std::vector<FieldWrite> m_writes;
  std::function<void(const Recalculation&)> m_recalculateHook;
};

}  // namespace kestrum
