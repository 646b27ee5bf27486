#include "model/reading_results.h"

#include <algorithm>

#include "model/result_column.h"

namespace kestrum {
namespace {

struct Phrases {
  std::string span;       // "the market history of 1871 to 1998"
  std::string counts;     // "from 1871 the columns hold 117, ... start years, ..."
  std::string leavesOut;  // "the start years it leaves out, 1948 to 1967, are"
};

Phrases PhrasesFor(const MarketHistory& history, std::string_view name, bool builtIn) {
  Phrases p;
  const std::string first = std::to_string(history.FirstYear());
  const std::string last = std::to_string(history.LastYear());
  p.span = "the market history of " +
           (builtIn ? first + " to " + last : std::string(name) + ", " + first + " to " + last);
  int count[kHorizonCount];
  std::string counts;
  for (int k = 0; k < kHorizonCount; ++k) {
    // Index 0 counts from the history's first year, whatever earliest year the settings hold.
    count[k] = AdmissibleStartCount(history, 0, kFirstHorizon + kHorizonStep * k);
    counts += (k == 0 ? "" : k + 1 == kHorizonCount ? " and " : ", ") + std::to_string(count[k]);
  }
  // Start years are consecutive: 77 of them from 1871 end at 1871 + 77 - 1 = 1947. A count of 0
  // gives the year before the first.
  const int lastStart50 = history.FirstYear() + count[kHorizonCount - 1] - 1;
  // Entry 2 is the 30-year column, 10 + 10 * 2.
  const int lastStart30 = history.FirstYear() + count[2] - 1;
  p.counts = "from " + first + " the columns hold " + counts + " start years, the 50-year column ";
  p.counts += count[kHorizonCount - 1] > 0
                  ? "only those from " + first + " to " + std::to_string(lastStart50)
                  : std::string("none");
  const int firstLeftOut = std::max(lastStart50 + 1, history.FirstYear());
  p.leavesOut = "the start years it leaves out, " + std::to_string(firstLeftOut) + " to " +
                std::to_string(lastStart30) + ", are";
  return p;
}

// The text wraps its lines anywhere a space stands: a phrase is found with
// any blank for each of its spaces, and put in as one line's piece.
void Replace(std::string& text, const std::string& phrase, const std::string& with) {
  for (std::size_t at = 0; at + phrase.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; same && i < phrase.size(); ++i) {
      const char c = text[at + i];
      same = phrase[i] == ' ' ? (c == ' ' || c == '\n') : c == phrase[i];
    }
    if (!same) continue;
    // Only the first match is replaced, and line breaks inside it go with it.
    text.replace(at, phrase.size(), with);
    return;
  }
}

}  // namespace

std::string ReadingResultsFor(std::string_view text, const NamedHistory& history) {
  // The text is written for the history the calculator starts on.
  const NamedHistory standard = BuiltIn(kStartingHistory);
  std::string result(text);
  if (&*history == &*standard) return result;
  const bool builtIn = &*history == &History1871To2026() || &*history == &History1871To1998();
  const Phrases from = PhrasesFor(*standard, standard.name, true);
  const Phrases to = PhrasesFor(*history, history.name, builtIn);
  Replace(result, from.span, to.span);
  Replace(result, from.counts, to.counts);
  Replace(result, from.leavesOut, to.leavesOut);
  return result;
}

}  // namespace kestrum
