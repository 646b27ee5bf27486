// The help text's years and start-year counts follow the history in use.
#include "model/reading_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/history_file.h"
#include "res/resource_data.h"

namespace kestrum {
namespace {

// The text with its line breaks read as the spaces they stand for.
std::string Flat(std::string text) {
  // A phrase the tests look for may be broken across two lines, and a plain find would then miss
  // it.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

TEST(ReadingResultsFor, TheStartingHistoryKeepsTheTextAsItIs) {
  EXPECT_EQ(ReadingResultsFor(res::kHelpText, BuiltIn(BuiltInHistory::To2026)), res::kHelpText);
}

// A column of h years holds last year - first year - h start years: 1998 - 1871 - 10 = 117 for ten
// years and 127 - 50 = 77 for fifty, which are 1871 to 1947.
TEST(ReadingResultsFor, TheShorterHistorysYearsAndCounts) {
  const std::string text = Flat(ReadingResultsFor(res::kHelpText, BuiltIn(BuiltInHistory::To1998)));
  for (const char* phrase :
       {"through the market history of 1871 to 1998, the history in use",
        "from 1871 the columns hold 117, 107, 97, 87 and 77 start years, the 50-year column "
        "only those from 1871 to 1947.",
        "the start years it leaves out, 1948 to 1967, are among"}) {
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
  }
  // No year of the starting history may be left behind in a sentence the phrases above don't
  // cover.
  EXPECT_EQ(text.find("2026"), std::string::npos) << text;
}

TEST(ReadingResultsFor, AFilesHistoryIsNamedAndCounted) {
  std::string csv = "year,price,dividend,cpi,rate\n";
  // Forty rows, 1950 to 1989: ten years leave 39 - 10 = 29 start years, while forty and fifty
  // would go below zero and must read 0.
  for (int y = 1950; y < 1990; ++y) csv += std::to_string(y) + ",10,0.5,100,3\n";
  HistoryRead read = ParseHistoryCsv(csv, "mine.csv");
  // Stops the test here on a refused file, since std::get below would throw.
  ASSERT_TRUE(std::holds_alternative<MarketHistory>(read));
  const NamedHistory mine = FromFile(std::move(std::get<MarketHistory>(read)), "data/mine.csv");
  const std::string text = Flat(ReadingResultsFor(res::kHelpText, mine));
  for (const char* phrase :
       {"through the market history of mine.csv, 1950 to 1989, the history in use",
        "from 1950 the columns hold 29, 19, 9, 0 and 0 start years, the 50-year column none."}) {
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
  }
}

}  // namespace
}  // namespace kestrum
