// The market history a calculation runs over, with the name a person knows
// it by: one of the two built in, or a history file of their own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/market_history.h"

namespace kestrum {

enum class BuiltInHistory { To1998, To2026 };

struct NamedHistory {
  std::shared_ptr<const MarketHistory> history;
  // "1871–1998", "1871–2026", or the file's name.
  std::string name;
  // A file's path as it was opened; empty for a built-in history.
  std::string path;

  const MarketHistory& operator*() const { return *history; }
  const MarketHistory* operator->() const { return history.get(); }
};

// The history the window, the page and kestrum-cli start on: the longer
// one, so that a person sees results with 2000, 2008 and 2022 in them;
// --history 1998 and the History choice give 1871-1998.
inline constexpr BuiltInHistory kStartingHistory = BuiltInHistory::To2026;

// A built-in history.
NamedHistory BuiltIn(BuiltInHistory which);

// A history read from the file at path, named by the file's name.
NamedHistory FromFile(MarketHistory history, std::string_view path);

// The history in a plan's description: "history 1871–2026", "history my.csv".
std::string HistoryLabel(const NamedHistory& history);

}  // namespace kestrum
