// Plan files: a plan kept as JSON, {"kestrum": "plan", "version": 1,
// "plan": {...}}, whose "plan" is the object kestrum-cli's JSON output
// carries plus the Lock boxes and the name of a built-in history. A
// kestrum-cli JSON result is itself a plan file. Reading is strict and
// whole: one bad value and nothing of the file is used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/plan_request.h"

namespace kestrum {

// A plan file is a few hundred bytes; a larger one is refused unread.
inline constexpr std::size_t kMaxPlanFileBytes = std::size_t{1} << 20;

// The three Lock boxes, named in the file after the values they hold.
struct PlanLocks {
  bool initialFunds = false;
  bool withdrawalRate = false;
  bool annualExpenses = false;
  bool operator==(const PlanLocks&) const = default;
};

// Everything a plan file keeps.
struct PlanFile {
  Plan plan;
  PlanLocks locks;
};

// The calculator's Locks after start-up.
PlanLocks StartingLocks();
// The starting plan with those Locks: what a file that gives nothing says.
PlanFile StartingPlanFile();

// The file's text. A history of a file of the user's has no name another
// machine knows, so only a built-in history is named; a plan without one
// opens on the starting plan's history.
std::string PlanFileText(const PlanFile& file);

// Reads a plan file's text; fileName names it in a refusal, which is one
// line: the file, the line and column where the parser gives them, the key
// and what is wrong ("plan.json:3:17: initialFunds: not above zero").
// Keys it does not know are ignored. Of funds, rate and expenses, the
// file's funds and expenses are used as they stand and the rate follows
// from them (from the rate only when the expenses are absent), so that a
// file read back gives its own figures to the last bit; whatever is absent
// is the starting plan's. The refusal's option is "--plan".
Checked<PlanFile> ParsePlanFile(std::string_view text, std::string_view fileName);

// Reads the file at path (UTF-8 on Windows) and parses it, reading no more
// than kMaxPlanFileBytes + 1 bytes of it.
Checked<PlanFile> ReadPlanFile(const std::string& path);

// ResolvePlan with the Locks beside the plan: the plan file's, when the
// request names one, else the starting ones.
Checked<PlanFile> ResolvePlanFile(const PlanRequest& request);

}  // namespace kestrum
