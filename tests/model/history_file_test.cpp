// History files: what a well-formed file gives, and the one line that
// refuses each kind of broken file.
#include "model/history_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>

#include "engine/market_history.h"

namespace kestrum {
namespace {

// n rows from 1950, each figure a plain decimal.
std::string Rows(int n, int firstYear = 1950) {
  // Row i holds the year firstYear + i, a price of 10 + i with ".5" put after it, a dividend of
  // 0.25, a cpi of 100 + i and a rate of 4.5, so Rows(1) is "1950,10.5,0.25,100,4.5". The rows are
  // valid and their years follow one another, so a test breaks a file just by the line it puts
  // among them.
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += std::to_string(firstYear + i) + "," + std::to_string(10 + i) + ".5,0.25," +
            std::to_string(100 + i) + ",4.5\n";
  }
  return text;
}

const std::string kHeader = "year,price,dividend,cpi,rate\n";

// Gives both outcomes as one string, the refusal's message or "accepted", so a case needs a single
// comparison. The name "my.csv" is what the expected messages begin with.
std::string Refusal(const std::string& text) {
  const HistoryRead read = ParseHistoryCsv(text, "my.csv");
  if (const auto* refusal = std::get_if<HistoryRefusal>(&read)) return refusal->message;
  return "accepted";
}

// The columns are out of the usual order and there is one more than a history needs. The text also
// has a byte-order mark, CRLF line ends, quoted fields and blank lines, none of which may move a
// figure to another column or year.
TEST(ParseHistoryCsv, ReadsTheColumnsByNameInAnyOrder) {
  const std::string text =
      "\xEF\xBB\xBF"
      "note,rate,cpi,year,dividend,price\r\n" +
      [] {
        std::string rows;
        // Twelve rows are the fewest that are accepted, so losing a single one would turn the
        // result into a refusal.
        for (int i = 0; i < 12; ++i) {
          // The note has a comma inside its quotes; a reader that split there would shift the
          // later fields by one. Row 3 alone has the rate -0.5, the others 1 written as "1e0",
          // which covers a negative rate and an exponent.
          rows += "\"a, quoted note\"," + std::string(i == 3 ? "-0.5" : "1e0") + ",2" + "," +
                  std::to_string(2000 + i) + ",0," + std::to_string(1248 + i) + ".77\r\n";
          // After the row of 2005 come an empty line and one of blanks. They must count neither as
          // rows nor as a gap between 2005 and 2006.
          if (i == 5) rows += "\r\n   \r\n";
        }
        return rows;
      }();
  const HistoryRead read = ParseHistoryCsv(text, "my.csv");
  // This has to be an ASSERT: std::get below throws when the variant holds a refusal.
  ASSERT_TRUE(std::holds_alternative<MarketHistory>(read)) << Refusal(text);
  const MarketHistory& h = std::get<MarketHistory>(read);
  EXPECT_EQ(h.FirstYear(), 2000);
  EXPECT_EQ(h.LastYear(), 2011);
  // Index 0 is the first row and index 11 the last, 1248 + 11 = 1259 with ".77" after it.
  // EXPECT_EQ wants the very double the compiler makes of the same digits, not one close to it.
  EXPECT_EQ(h.StockPrice(0), 1248.77);
  EXPECT_EQ(h.StockPrice(11), 1259.77);
  EXPECT_EQ(h.Dividend(0), 0);
  EXPECT_EQ(h.ConsumerPrice(0), 2);
  EXPECT_EQ(h.OneYearRate(0), 1);
  EXPECT_EQ(h.OneYearRate(3), -0.5);
}

// A fault in a line is reported with that line's number, a fault of the whole text, such as too
// few rows or a missing column, with the file's name alone. Some cases have one row or none after
// the header and still expect the fault in the line, not "too few rows".
TEST(ParseHistoryCsv, RefusesABrokenFileWithOneLineNamingWhere) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"a word for a price", kHeader + Rows(3) + "1953,abc,0.25,103,4.5\n" + Rows(10, 1954),
       "my.csv:5: price is not a number: \"abc\""},
      {"a year left out", kHeader + Rows(7) + "1958,10,0,100,4\n" + Rows(5, 1959),
       "my.csv:9: year 1958 follows 1956"},
      {"a year twice", kHeader + Rows(2) + Rows(12, 1951), "my.csv:4: year 1951 follows 1951"},
      {"too few rows", kHeader + Rows(11), "my.csv: 11 rows; a history needs at least 12"},
      {"no rows", kHeader, "my.csv: 0 rows; a history needs at least 12"},
      {"no rate column", "year,price,dividend,cpi\n" + Rows(12),
       "my.csv: no column \"rate\" in the header"},
      {"an empty file", "", "my.csv: no header line naming year, price, dividend, cpi and rate"},
      {"a column twice", "year,price,price,dividend,cpi,rate\n",
       "my.csv:1: column \"price\" appears twice in the header"},
      {"a price of zero", kHeader + "1950,0,0,100,4\n" + Rows(12, 1951),
       "my.csv:2: price must be above 0: \"0\""},
      {"a negative cpi", kHeader + "1950,10,0,-1,4\n" + Rows(12, 1951),
       "my.csv:2: cpi must be above 0: \"-1\""},
      {"a negative dividend", kHeader + "1950,10,-0.01,100,4\n" + Rows(12, 1951),
       "my.csv:2: dividend must be 0 or more: \"-0.01\""},
      {"a rate of -100", kHeader + "1950,10,0,100,-100\n" + Rows(12, 1951),
       "my.csv:2: rate must be above -100: \"-100\""},
      {"an infinite price", kHeader + "1950,1e999,0,100,4\n" + Rows(12, 1951),
       "my.csv:2: price is out of range: \"1e999\""},
      {"nan", kHeader + "1950,10,nan,100,4\n" + Rows(12, 1951),
       "my.csv:2: dividend is not a number: \"nan\""},
      {"a decimal comma", kHeader + "1950,\"10,5\",0,100,4\n" + Rows(12, 1951),
       "my.csv:2: price is not a number: \"10,5\""},
      {"a short row", kHeader + "1950,10,0,100\n" + Rows(12, 1951),
       "my.csv:2: 4 fields; the header has 5"},
      {"a year with a point", kHeader + "1950.5,10,0,100,4\n",
       "my.csv:2: year is not a whole number: \"1950.5\""},
      {"a year past 9999", kHeader + "10000,10,0,100,4\n",
       "my.csv:2: year \"10000\" is not from 1 to 9999"},
      {"an open quote", kHeader + "1950,\"10,0,100,4\n", "my.csv:2: a quote is not closed"},
      {"too many rows", kHeader + Rows(1001, 1000),
       "my.csv:1002: more than 1000 rows; a history has at most 1000"},
      {"a NUL byte", kHeader + std::string("1950,10\0,0,100,4\n", 17), "my.csv: not a text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal(c.text), c.message);
  }
  // Both limits are themselves accepted: the cases above refuse 11 and 1001 rows, and here 12 and
  // 1000 pass.
  EXPECT_EQ(Refusal(kHeader + Rows(12)), "accepted");
  EXPECT_EQ(Refusal(kHeader + Rows(1000, 1000)), "accepted");
}

// The same rows in the European form: ";" between fields, "," as the
// decimal mark, as spreadsheets write them where that is the mark.
std::string EuropeanRows(int n, int firstYear = 1950) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    // The same figures as in Rows, so the first row is "1950;10,5;0,25;100;4,5". Change the two
    // together: the next test compares what they read as.
    text += std::to_string(firstYear + i) + ";" + std::to_string(10 + i) + ",5;0,25;" +
            std::to_string(100 + i) + ";4,5\n";
  }
  return text;
}

const std::string kEuropeanHeader = "year;price;dividend;cpi;rate\n";

// A header separated by ";" makes the file European: its figures read as
// the same file's with commas and points do, to the bit.
TEST(ParseHistoryCsv, ReadsTheEuropeanFormWhenTheHeaderIsSeparatedBySemicolons) {
  // The two texts of a case must hold the same figures, since the test compares the two histories
  // and has no expected figures of its own.
  struct Case {
    const char* name;
    std::string european;
    std::string plain;
  };
  // In the second case the header has " Year " with blanks and a capital, which must still be
  // found as year. Its first row has a quoted price and a dividend with blanks around it, and the
  // quoted note holds the separator itself.
  const Case cases[] = {
      {"plain rows", kEuropeanHeader + EuropeanRows(12), kHeader + Rows(12)},
      {"a quoted note with ; and a quoted figure, blanks, CRLF",
       "\xEF\xBB\xBF"
       "note; Year ;price;dividend;cpi;rate\r\n"
       "\"a; b\";1950;\"10,5\"; 0,25 ;100;-0,5\r\n" +
           [] {
             std::string rows;
             // One row is asked for at a time so that the note "x" can go before it. The row index
             // starts again at 0 each time, so these rows differ in their year alone and have the
             // price 10,5 throughout. The plain text is built the same way.
             for (int i = 1; i < 12; ++i) rows += "x;" + EuropeanRows(1, 1950 + i);
             return rows;
           }(),
       "note,year,price,dividend,cpi,rate\nx,1950,10.5,0.25,100,-0.5\n" +
           [] {
             std::string rows;
             for (int i = 1; i < 12; ++i) rows += "x," + Rows(1, 1950 + i);
             return rows;
           }()},
      {"an exponent", kEuropeanHeader + "1950;1,5e3;0;100;4\n" + EuropeanRows(11, 1951),
       kHeader + "1950,1.5e3,0,100,4\n" + Rows(11, 1951)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryRead european = ParseHistoryCsv(c.european, "my.csv");
    const HistoryRead plain = ParseHistoryCsv(c.plain, "my.csv");
    ASSERT_TRUE(std::holds_alternative<MarketHistory>(european)) << Refusal(c.european);
    ASSERT_TRUE(std::holds_alternative<MarketHistory>(plain)) << Refusal(c.plain);
    const MarketHistory& e = std::get<MarketHistory>(european);
    const MarketHistory& p = std::get<MarketHistory>(plain);
    ASSERT_EQ(e.FirstYear(), p.FirstYear());
    // The loop takes its count from e and uses the same index in p, so unequal counts must end the
    // test first.
    ASSERT_EQ(e.YearCount(), p.YearCount());
    for (int i = 0; i < e.YearCount(); ++i) {
      EXPECT_EQ(e.StockPrice(i), p.StockPrice(i)) << i;
      EXPECT_EQ(e.Dividend(i), p.Dividend(i)) << i;
      EXPECT_EQ(e.ConsumerPrice(i), p.ConsumerPrice(i)) << i;
      EXPECT_EQ(e.OneYearRate(i), p.OneYearRate(i)) << i;
    }
  }
}

// The European form keeps every check and refusal; a point, which there
// could only group digits, is no number.
TEST(ParseHistoryCsv, RefusesABrokenEuropeanFileWithTheSameLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"a decimal point", kEuropeanHeader + "1950;10.5;0;100;4\n" + EuropeanRows(11, 1951),
       "my.csv:2: price is not a number: \"10.5\""},
      {"digits grouped", kEuropeanHeader + "1950;1.248,77;0;100;4\n" + EuropeanRows(11, 1951),
       "my.csv:2: price is not a number: \"1.248,77\""},
      {"two decimal commas", kEuropeanHeader + "1950;10;0,2,5;100;4\n" + EuropeanRows(11, 1951),
       "my.csv:2: dividend is not a number: \"0,2,5\""},
      {"a comma-separated row", kEuropeanHeader + "1950,10,0,100,4\n" + EuropeanRows(11, 1951),
       "my.csv:2: 1 fields; the header has 5"},
      {"a year with a comma", kEuropeanHeader + "1950,5;10;0;100;4\n",
       "my.csv:2: year is not a whole number: \"1950,5\""},
      {"a negative cpi", kEuropeanHeader + "1950;10;0;-1,5;4\n" + EuropeanRows(11, 1951),
       "my.csv:2: cpi must be above 0: \"-1,5\""},
      {"a year left out", kEuropeanHeader + EuropeanRows(3) + EuropeanRows(10, 1954),
       "my.csv:5: year 1954 follows 1952"},
      {"too few rows", kEuropeanHeader + EuropeanRows(11),
       "my.csv: 11 rows; a history needs at least 12"},
      {"no rate column", "year;price;dividend;cpi\n" + EuropeanRows(12),
       "my.csv: no column \"rate\" in the header"},
      // The first separator of the header decides: here ",", so "rate;x"
      // is one name.
      {"a comma first", "year,price,dividend,cpi,rate;x\n" + Rows(12),
       "my.csv: no column \"rate\" in the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal(c.text), c.message);
  }
}

// The text is one byte past the limit and has no header either. That it is refused for its size
// shows that the size is checked before the content.
TEST(ParseHistoryCsv, AFileLargerThanItsLimitIsRefusedUnread) {
  const std::string huge(kMaxHistoryFileBytes + 1, '1');
  EXPECT_EQ(Refusal(huge), "my.csv: larger than 1 MiB; a history has at most 1000 rows");
}

// The page's WebAssembly build has no files to read: what follows runs on
// Linux and Windows.
#if !defined(__wasi__)

// The longer built-in history is the older table to 1997 and then the rows
// of res/market-history-1998-2026.csv: the file read as a history of its
// own gives the same figures, to the bit.
TEST(ReadHistoryFile, TheRecentTableReadsAsTheBuiltInRowsFrom1998) {
  const HistoryRead read = ReadHistoryFile(KESTRUM_RECENT_HISTORY_CSV);
  // The text after << is evaluated only when the assertion fails, which is when the variant does
  // hold a refusal; otherwise this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<MarketHistory>(read))
      << std::get<HistoryRefusal>(read).message;
  const MarketHistory& recent = std::get<MarketHistory>(read);
  const MarketHistory& builtIn = History1871To2026();
  ASSERT_EQ(recent.FirstYear(), 1998);
  ASSERT_EQ(recent.LastYear(), builtIn.LastYear());
  for (int i = 0; i < recent.YearCount(); ++i) {
    // The tables start in different years, so the same index means different years in them. The
    // year itself links the two.
    const int b = builtIn.YearToIndex(recent.IndexToYear(i));
    SCOPED_TRACE(recent.IndexToYear(i));
    EXPECT_EQ(recent.StockPrice(i), builtIn.StockPrice(b));
    EXPECT_EQ(recent.Dividend(i), builtIn.Dividend(b));
    EXPECT_EQ(recent.ConsumerPrice(i), builtIn.ConsumerPrice(b));
    EXPECT_EQ(recent.OneYearRate(i), builtIn.OneYearRate(b));
  }
}

// The message starts with the path as it was given, folders included, not with the display name
// tested below.
TEST(ReadHistoryFile, NamesTheFileAndTheSystemsReason) {
  const HistoryRead missing = ReadHistoryFile("no/such/history.csv");
  ASSERT_TRUE(std::holds_alternative<HistoryRefusal>(missing));
  EXPECT_EQ(std::get<HistoryRefusal>(missing).message,
            "no/such/history.csv: No such file or directory");
  // A folder opens on some systems and fails to read; either way it is
  // refused in the system's words.
  const HistoryRead folder = ReadHistoryFile(".");
  ASSERT_TRUE(std::holds_alternative<HistoryRefusal>(folder));
  const std::string message = std::get<HistoryRefusal>(folder).message;
  // rfind with position 0 looks at the start of the text only. The prefix has three characters, so
  // a size above 4 means that at least two more follow as the reason.
  EXPECT_EQ(message.rfind(".: ", 0), 0u) << message;
  EXPECT_GT(message.size(), 4u) << message;
}

#endif  // !defined(__wasi__)

// A name without a folder comes back unchanged, and a letter of more than one byte in UTF-8 is
// kept whole.
TEST(HistoryFileDisplayName, IsTheLastPathComponent) {
  EXPECT_EQ(HistoryFileDisplayName("my.csv"), "my.csv");
  EXPECT_EQ(HistoryFileDisplayName("/home/ann/data/my.csv"), "my.csv");
  EXPECT_EQ(HistoryFileDisplayName("data/Müller.csv"), "Müller.csv");
}

}  // namespace
}  // namespace kestrum
