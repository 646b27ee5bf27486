/*
 * Builds market histories and works out, once for each, the per-year facts that paths read. The
 * constructor takes over the four series, checks their lengths and only then derives the facts
 * from them. The two built-in histories are made on first use from compiled-in rows and handed out
 * by reference, so callers share one instance of each.
 */
#include "engine/market_history.h"

#include <bit>
#include <utility>

#include "engine/market_series.h"
#include "engine/path_simulation.h"
#include "engine/precondition.h"
#include "res/market_history_rows.h"

namespace kestrum {
namespace {

// Year d also reads row d + 1, so playable years stop one short of the last readable index. With 5
// rows that index is 3, years 0 to 2 are filled, and the vectors hold 3 + 64 entries; the rest
// keep the neutral values assigned first.
MarketHistory::YearFacts WorkOutYearFacts(const MarketHistory& history) {
  const int playable = history.LastReadableIndex() > 0 ? history.LastReadableIndex() : 0;
  const auto size = static_cast<std::size_t>(playable + MarketHistory::kYearPadding);
  MarketHistory::YearFacts facts;
  facts.price.assign(size, 1.0);
  facts.growth.assign(size, 1.0);
  facts.bondFactor.assign(size, 1.0);
  facts.consumerPrice.assign(size, 1.0);
  facts.nextConsumerPrice.assign(size, 1.0);
  facts.atFiveYearHigh.assign(size, 0);
  for (int d = 0; d < playable; ++d) {
    const auto i = static_cast<std::size_t>(d);
    facts.price[i] = history.StockPrice(d);
    facts.growth[i] = StockGrowth(history, d);
    facts.bondFactor[i] = BondFactor(history, d);
    facts.consumerPrice[i] = history.ConsumerPrice(d);
    facts.nextConsumerPrice[i] = history.ConsumerPrice(d + 1);
    facts.atFiveYearHigh[i] = AtFiveYearHigh(history, d) ? ~0ull : 0ull;
  }
  return facts;
}

// Copies the first rows entries; rows must not exceed kDataYearCount.
std::vector<double> BuiltInSeries(const double (&series)[kDataYearCount], int rows) {
  return std::vector<double>(series, series + rows);
}

}  // namespace

MarketHistory::MarketHistory(int firstYear, std::vector<double> stockPrice,
                             std::vector<double> dividend, std::vector<double> consumerPrice,
                             std::vector<double> oneYearRate)
    : m_firstYear(firstYear),
      m_stockPrice(std::move(stockPrice)),
      m_dividend(std::move(dividend)),
      m_consumerPrice(std::move(consumerPrice)),
      m_oneYearRate(std::move(oneYearRate)) {
  // These checks come before the facts because the accessors used there do not check their index.
  KESTRUM_PRECONDITION(m_stockPrice.size() >= 2);
  KESTRUM_PRECONDITION(m_dividend.size() == m_stockPrice.size() &&
                       m_consumerPrice.size() == m_stockPrice.size() &&
                       m_oneYearRate.size() == m_stockPrice.size());
  // Done in the body, not the initializer list, since it reads the finished series through this
  // object.
  m_facts = WorkOutYearFacts(*this);
}

const MarketHistory& History1871To1998() {
  // A function-local static is initialized once, even when threads make the first call together.
  static const MarketHistory history(kFirstDataYear, BuiltInSeries(kStockPrice, kDataYearCount),
                                     BuiltInSeries(kDividend, kDataYearCount),
                                     BuiltInSeries(kConsumerPrice, kDataYearCount),
                                     BuiltInSeries(kOneYearRate, kDataYearCount));
  return history;
}

const MarketHistory& History1871To2026() {
  static const MarketHistory history = [] {
    // The built-in rows to 1997; from 1998 on, the rows of the recent
    // history, whose 1998 holds that year's own dividend and rate.
    constexpr int kOwnRows = kDataYearCount - 1;
    std::vector<double> price = BuiltInSeries(kStockPrice, kOwnRows);
    std::vector<double> dividend = BuiltInSeries(kDividend, kOwnRows);
    std::vector<double> consumerPrice = BuiltInSeries(kConsumerPrice, kOwnRows);
    std::vector<double> rate = BuiltInSeries(kOneYearRate, kOwnRows);
    for (const res::MarketHistoryRow& row : res::kRecentMarketHistory) {
      // Demands consecutive years: with rows up to 1997 in place, the first added row must be
      // 1998, the next 1999. A gap or a repeated year would shift every later index. The four
      // vectors grow together, so the size of price stands for all.
      KESTRUM_PRECONDITION(row.year == kFirstDataYear + static_cast<int>(price.size()));
      price.push_back(row.price);
      dividend.push_back(row.dividend);
      consumerPrice.push_back(row.cpi);
      rate.push_back(row.rate);
    }
    // The facts are derived from the joined series, so growth across the seam takes the 1998 price
    // from the recent rows.
    return MarketHistory(kFirstDataYear, std::move(price), std::move(dividend),
                         std::move(consumerPrice), std::move(rate));
  }();
  return history;
}

}  // namespace kestrum
