// A market history of the user's own, read from a CSV file: a header that
// names the columns year, price, dividend, cpi and rate (in any order,
// other columns ignored), then one row a year in consecutive increasing
// years. A header separated by ";" makes the file European: ";" between
// fields and "," as the decimal mark. A file that breaks any rule is
// refused whole, with one line that names the file, the line and what is
// wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "engine/market_history.h"

namespace kestrum {

// A 10-year path needs 12 rows: ten years played, the year it ends on, and
// the last row, which never ends a path.
inline constexpr int kMinHistoryRows = 12;
inline constexpr int kMaxHistoryRows = 1000;
// Room for kMaxHistoryRows rows of about a kilobyte each; a larger file is
// refused before any of it is parsed.
inline constexpr std::size_t kMaxHistoryFileBytes = std::size_t{1} << 20;

// Why a history file was refused, e.g. "my.csv:14: price is not a number:
// "abc"" or "my.csv: 11 rows; a history needs at least 12".
struct HistoryRefusal {
  std::string message;
};

using HistoryRead = std::variant<MarketHistory, HistoryRefusal>;

// Parses the text of a history file; fileName names it in a refusal.
HistoryRead ParseHistoryCsv(std::string_view text, std::string_view fileName);

// Reads and parses the file at path (UTF-8), reading no more than
// kMaxHistoryFileBytes + 1 bytes of it. A refusal names the file as given.
HistoryRead ReadHistoryFile(const std::string& path);

// The name a history file is shown by: its last path component.
std::string HistoryFileDisplayName(std::string_view path);

}  // namespace kestrum
