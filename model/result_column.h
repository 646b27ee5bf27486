// The texts of the results grid: ten rows per horizon, from one sweep each.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "calculator_settings.h"
#include "engine/market_history.h"
#include "engine/yearly_net_worth.h"
#include "model/format_text.h"

namespace kestrum {

inline constexpr int kHorizonCount = 5;
inline constexpr int kResultRowCount = 10;
inline constexpr int kFirstHorizon = 10;  // 10, 20, ... 50 years
inline constexpr int kHorizonStep = 10;

inline constexpr const char* kResultRowLabels[kResultRowCount] = {
    "Survival", "Maximum", "95%", "90%", "75%", "Median", "25%", "10%", "5%", "Minimum"};

// Control IDs of the fifty cells: entry 10 * k + j is horizon 10 * (k + 1)
// years, row j. The IDs are irregular, so this table is the only mapping.
inline constexpr std::int32_t kResultCellIds[kHorizonCount * kResultRowCount] = {
    1009, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022,  // 10 years
    1010, 1023, 1027, 1031, 1035, 1039, 1043, 1047, 1051, 1055,  // 20 years
    1011, 1024, 1028, 1032, 1036, 1040, 1044, 1048, 1052, 1056,  // 30 years
    1012, 1025, 1029, 1033, 1037, 1041, 1045, 1049, 1053, 1057,  // 40 years
    1013, 1026, 1030, 1034, 1038, 1042, 1046, 1050, 1054, 1058,  // 50 years
};

using ResultColumn = std::array<std::string, kResultRowCount>;

// The percentiles of the rows between Maximum and Minimum, top to bottom.
inline constexpr std::uint32_t kResultPercentiles[kResultRowCount - 3] = {95, 90, 75, 50,
                                                                          25, 10, 5};

// One horizon's figures before they become texts: how many start years it
// had, the survival percentage, and the final values of the rows Maximum to
// Minimum exactly as the sweep stored them (meaningless without start years).
struct ResultFigures {
  std::int32_t startYears = 0;
  std::int32_t survivalPercent = 0;
  std::array<double, kResultRowCount - 1> finalValues{};
};

// A value after the given years of a path that started at startIndex, in
// dollars of its start year: value * CPI(start) / CPI(that year). The grid,
// the chart and the path list convert with this one expression, so that
// they show the same figure.
double InStartYearDollars(const MarketHistory& history, double value, std::int32_t startIndex,
                          std::int32_t years);

// The dollars the grid's final values are in: of each path's last year, as
// the sweep gives them, or of its start year.
enum class GridDollars { FinalYear, StartYear };

// The line that says which, as kestrum-cli's text and Copy results put it
// ("Final net worth in start-year dollars"), and in the few words the
// window has room for above its grid ("In start-year dollars").
const char* GridDollarsLine(GridDollars dollars);
const char* GridDollarsLabel(GridDollars dollars);

// Runs the horizon's sweep over the history from the settings' earliest
// year and reads the nine order statistics from it. An earliest year before
// the history's first year is the caller's fault (the field refuses one).
ResultFigures SweepResultFigures(const MarketHistory& history, const CalculatorSettings& settings,
                                 int horizon, bool replenishBonds, bool repayMargin);

// The five horizons' figures, 10 to 50 years, each as SweepResultFigures
// gives it, from one run of each start year. With chart, that run also
// fills it as SweepYearlyNetWorths would for chartHorizon (from 0 to the
// history's last readable index).
using GridFigures = std::array<ResultFigures, kHorizonCount>;
// In start-year dollars every final value is converted (InStartYearDollars
// over its horizon) and the nine order statistics are read from the values
// sorted again; survival does not change.
GridFigures SweepGridFigures(const MarketHistory& history, const CalculatorSettings& settings,
                             bool replenishBonds, bool repayMargin, std::int32_t chartHorizon = 0,
                             YearlyNetWorths* chart = nullptr,
                             GridDollars dollars = GridDollars::FinalYear);

// The column's ten texts for the figures: all empty without start years.
// The window's grid writes its money in digit groups, kestrum-cli's plain.
ResultColumn FormatResultFigures(const ResultFigures& figures,
                                 MoneyStyle style = MoneyStyle::Plain);

// Survival "%i%%", then maximum, the seven percentiles and minimum in
// "$%.0f"; ten empty texts when the horizon has no admissible start year.
ResultColumn FormatResultColumn(const MarketHistory& history, const CalculatorSettings& settings,
                                int horizon, bool replenishBonds, bool repayMargin,
                                MoneyStyle style = MoneyStyle::Plain);

// The grid for a spreadsheet, tab-separated: a heading row of the
// horizons, then each row's label and plain numbers (survival in whole
// percent, money as the shortest decimal that reads back as the same
// double, as kestrum-cli's CSV), empty cells for a horizon without start
// years.
std::string ResultsTable(const GridFigures& grid);

}  // namespace kestrum
