/*
 * Gives a market history its shown name and path behind one shared pointer type, which borrows a
 * built-in history and owns one read from a file.
 */
#include "model/named_history.h"

#include <utility>

#include "model/history_file.h"

namespace kestrum {
namespace {

// The built-in histories live for the whole run: a pointer that owns nothing.
std::shared_ptr<const MarketHistory> Unowned(const MarketHistory& history) {
  // Aliasing an empty owner means no copy ever deletes the history, so it must outlive them all.
  return std::shared_ptr<const MarketHistory>(std::shared_ptr<const MarketHistory>(), &history);
}

std::string YearRange(const MarketHistory& history) {
  return std::to_string(history.FirstYear()) + "\u2013" + std::to_string(history.LastYear());
}

}  // namespace

NamedHistory BuiltIn(BuiltInHistory which) {
  const MarketHistory& history =
      which == BuiltInHistory::To2026 ? History1871To2026() : History1871To1998();
  return {Unowned(history), YearRange(history), {}};
}

NamedHistory FromFile(MarketHistory history, std::string_view path) {
  // For "data/my.csv" the name is "my.csv", while path keeps the whole text.
  return {std::make_shared<const MarketHistory>(std::move(history)), HistoryFileDisplayName(path),
          std::string(path)};
}

std::string HistoryLabel(const NamedHistory& history) { return "history " + history.name; }

}  // namespace kestrum
