// A market history: stock prices, dividends, consumer prices and the
// one-year rate, one row a year from a first year. It is a value passed to
// every path, sweep and chart, so that two histories can be computed side
// by side; the two built into the program live for its whole run.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrum {

class MarketHistory {
 public:
  // Vector lanes may read this many entries of the year facts past the last
  // playable year (a block of vectors played side by side).
  static constexpr int kYearPadding = 64;

  // What each playable year d (0 <= d < LastReadableIndex()) contributes to
  // a path whatever the plan, worked out once per history with the rounding
  // of the yearly step, and padded past the last playable year with
  // neutral entries (factors of 1, no five-year high).
  struct YearFacts {
    std::vector<double> price;
    std::vector<double> growth;  // next year's price plus this year's dividend
    std::vector<double> bondFactor;
    std::vector<double> consumerPrice;
    std::vector<double> nextConsumerPrice;
    std::vector<std::uint64_t> atFiveYearHigh;  // a lane mask: all bits set, or none
  };

  // Preconditions, checked in every build: the four series have the same
  // length, at least 2 rows. Prices and consumer prices are expected to be
  // positive (the reader of history files refuses anything else).
  MarketHistory(int firstYear, std::vector<double> stockPrice, std::vector<double> dividend,
                std::vector<double> consumerPrice, std::vector<double> oneYearRate);

  int FirstYear() const { return m_firstYear; }
  int YearCount() const { return static_cast<int>(m_stockPrice.size()); }
  int LastYear() const { return m_firstYear + YearCount() - 1; }
  // A path ends on the price and consumer price of its end index, and the
  // last row never ends a path: the highest index a path may read.
  int LastReadableIndex() const { return YearCount() - 2; }

  int YearToIndex(int year) const { return year - m_firstYear; }
  int IndexToYear(int index) const { return index + m_firstYear; }

  double StockPrice(int i) const { return m_stockPrice[static_cast<std::size_t>(i)]; }
  double Dividend(int i) const { return m_dividend[static_cast<std::size_t>(i)]; }
  double ConsumerPrice(int i) const { return m_consumerPrice[static_cast<std::size_t>(i)]; }
  double OneYearRate(int i) const { return m_oneYearRate[static_cast<std::size_t>(i)]; }

  const YearFacts& Facts() const { return m_facts; }

  friend bool operator==(const MarketHistory& a, const MarketHistory& b) {
    return a.m_firstYear == b.m_firstYear && a.m_stockPrice == b.m_stockPrice &&
           a.m_dividend == b.m_dividend && a.m_consumerPrice == b.m_consumerPrice &&
           a.m_oneYearRate == b.m_oneYearRate;
  }

 private:
  int m_firstYear;
  std::vector<double> m_stockPrice;
  std::vector<double> m_dividend;
  std::vector<double> m_consumerPrice;
  std::vector<double> m_oneYearRate;
  YearFacts m_facts;
};

// The history of 1871 to 1998 that the calculator has always used, and
// its default.
const MarketHistory& History1871To1998();
// The same rows to 1997, continued to 2026.
const MarketHistory& History1871To2026();

// Start years from the earliest index while index + horizon stays readable:
// with N rows, a path from d over h years may start while d < N - 1 - h.
constexpr int AdmissibleStartCount(int lastReadableIndex, int earliestIndex, int horizon) {
  const int count = (lastReadableIndex + 1 - horizon) - earliestIndex;
  return count > 0 ? count : 0;
}
inline int AdmissibleStartCount(const MarketHistory& history, int earliestIndex, int horizon) {
  return AdmissibleStartCount(history.LastReadableIndex(), earliestIndex, horizon);
}

}  // namespace kestrum
