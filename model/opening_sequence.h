// The calculator's opening sequence, once for every host that opens it: the
// dialog, the windowless harness, and through it kestrum-cli's defaults.
#pragma once

#include "model/calculator_settings.h"

namespace kestrum {

// The boxes that the opening sequence checks; every other box starts clear.
enum class OpeningBox { UseMargin, KeepPace, ReplenishBonds, RepayMargin, LockFunds };

// What opening needs from a host beyond what a field's change needs.
class OpeningHost : public FieldChangeHost {
 public:
  // Checks the box as the program does, not as a click: no handler runs.
  virtual void CheckOpeningBox(OpeningBox box) = 0;

 protected:
  ~OpeningHost() = default;
};

// Writes every field's text, checks the boxes where they stand in the
// sequence, then recalculates once, and last ticks the funds' Lock. Each write raises its change at
// once, so each text is formatted from settings as the earlier writes have left them: the rate's
// write recomputes the expenses before they are written. settings is the host's own, which those
// changes update.
void RunOpeningSequence(const CalculatorSettings& settings, OpeningHost& host);

}  // namespace kestrum
