// FormatText: the rounding of fixed-point conversions, the other
// conversions the calculator writes, and the 1023-character cut.
#include "model/format_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace kestrum {
namespace {

struct FixedCase {
  const char* name;
  const char* format;
  double value;
  const char* expected;
};

// Cases marked "glibc:" are where the C library here rounds the exact binary
// value half to even and so prints something else; those are the ones that
// need the 17-digit expansion rounded half up.
const FixedCase kFixedCases[] = {
    {"ExactBinaryHalfRoundsUp", "%.2f", 0.125, "0.13"},  // glibc: 0.12
    {"TwoAndAHalfRoundsUp", "%.0f", 2.5, "3"},           // glibc: 2
    {"OneHalfRoundsUp", "%.0f", 0.5, "1"},               // glibc: 0
    {"OneAndAHalf", "%.0f", 1.5, "2"},
    {"BinaryBelowHalfButSeventeenDigitsAtHalf", "%.2f", 0.105, "0.11"},  // glibc: 0.10
    {"OneFortyFiveToOneDecimal", "%.1f", 1.45, "1.5"},                   // glibc: 1.4
    {"BinaryBelowHalfAlsoInSeventeenDigits", "%.2f", 1.005, "1.00"},
    {"NegativeRoundingToZeroKeepsSign", "$%.0f", -0.3, "$-0"},
    {"NegativeHalfRoundsAwayFromZero", "$%.0f", -0.5, "$-1"},  // glibc: $-0
    {"NegativeZero", "$%.0f", -0.0, "$-0"},
    {"PositiveZero", "$%.0f", 0.0, "$0"},
    {"SmallNegativeRateKeepsSign", "%.2f%%", -0.004, "-0.00%"},
    {"BelowHalfOfLastDecimal", "%.2f", 0.004, "0.00"},
    {"JustAboveHalfOfLastDecimal", "%.2f", 0.006, "0.01"},
    {"CarryIntoNewDigit", "%.0f", 99.5, "100"},
    {"CarryThroughDecimals", "%.2f", 0.999, "1.00"},
    {"CarryFromFirstDecimal", "%.0f", 9.5, "10"},
    {"Money", "$%.0f", 2994.011976047904, "$2994"},
    {"NegativeMoney", "$%.0f", -2417.4, "$-2417"},
    {"Rate", "%.2f%%", 5.0, "5.00%"},
    {"RateRead", "%.2f%%", 1.6666666666666667, "1.67%"},
    {"Premium", "%.1f%%", 2.0, "2.0%"},
    {"Years", "%.0f", 2.0, "2"},
    {"DefaultPrecisionIsSix", "%f", 3.14159265358979, "3.141593"},
    // Beyond 17 significant digits the expansion has only zeros.
    {"TwoToTheSixtyKeepsSeventeenDigits", "%.0f", 1152921504606846976.0,
     "1152921504606847000"},  // glibc: 1152921504606846976
    {"ManyDecimalsOfOneTenth", "%.20f", 0.1, "0.10000000000000001000"},  // glibc: ...0555
    {"SmallestSubnormal", "%.3f", 4.9406564584124654e-324, "0.000"},
    {"Infinity", "$%.0f", std::numeric_limits<double>::infinity(), "$inf"},
    {"NegativeInfinity", "%.2f", -std::numeric_limits<double>::infinity(), "-inf"},
    {"NotANumber", "%.0f", std::numeric_limits<double>::quiet_NaN(), "nan"},
    // inf - inf has the sign bit set on x86; glibc prints that "-nan".
    {"NotANumberWithTheSignBit", "$%.0f", -std::numeric_limits<double>::quiet_NaN(), "$nan"},
    {"NegativeInfinityAsMoney", "$%.0f", -std::numeric_limits<double>::infinity(), "$-inf"},
    {"WidthPadsWithSpaces", "%8.2f", 3.14159, "    3.14"},
    {"LeftAligned", "%-6.1f|", 3.14159, "3.1   |"},
    {"ZeroPaddedAfterSign", "%08.2f", -3.14159, "-0003.14"},
    {"PlusSign", "%+.1f", 3.14159, "+3.1"},
    {"SpaceSign", "% .1f", 3.14159, " 3.1"},
    {"AlternateKeepsPoint", "%#.0f", 3.0, "3."},
};

TEST(FormatTextTest, FixedPointConversions) {
  for (const FixedCase& c : kFixedCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatText(c.format, c.value), c.expected);
  }
}

TEST(FormatTextTest, ShortestDecimalReadsBackAndSpellsWhatIsNotFinite) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* expected;
  } cases[] = {{0.1, "0.1"},  {-2417.4, "-2417.4"}, {1e308, "1e+308"},
               {-0.0, "-0"},  {nan, "nan"},         {-nan, "nan"},
               {kInf, "inf"}, {-kInf, "-inf"},      {kInf - kInf, "nan"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ShortestDecimal(c.value), c.expected);
  }
}

TEST(FormatTextTest, HugeValueShowsSeventeenDigitsThenZeros) {
  // 1e300 is 1.00000000000000005250476...e300 in binary: seventeen
  // significant digits round that up to 10000000000000001.
  const std::string expected = "10000000000000001" + std::string(284, '0');
  EXPECT_EQ(FormatText("%.0f", 1e300), expected);
  EXPECT_EQ(FormatText("$%.0f", -1e300), "$-" + expected);
  const std::string largest = FormatText("%.0f", std::numeric_limits<double>::max());
  EXPECT_EQ(largest, "17976931348623157" + std::string(292, '0'));
}

struct IntegerCase {
  const char* name;
  const char* format;
  int value;
  const char* expected;
};

const IntegerCase kIntegerCases[] = {
    {"Survival", "%i%%", 97, "97%"},
    {"Zero", "%i%%", 0, "0%"},
    {"Year", "%i", 1871, "1871"},
    {"Negative", "%d", -5, "-5"},
    {"Smallest", "%i", INT_MIN, "-2147483648"},
    {"Largest", "%i", INT_MAX, "2147483647"},
    {"Width", "%5i", 42, "   42"},
    {"ZeroPadded", "%05i", -42, "-0042"},
    {"Precision", "%.3i", 7, "007"},
    {"LeftAligned", "%-4d|", 7, "7   |"},
    {"PlusSign", "%+d", 7, "+7"},
};

TEST(FormatTextTest, IntegerConversions) {
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatText(c.format, c.value), c.expected);
  }
}

TEST(FormatTextTest, LiteralTextAndPercent) {
  EXPECT_EQ(FormatText("no conversions"), "no conversions");
  EXPECT_EQ(FormatText("100%%"), "100%");
  EXPECT_EQ(FormatText("%s=%.1f", "rate", 2.25), "rate=2.3");
}

TEST(FormatTextTest, CutsAt1023CharactersWithoutReport) {
  // "1." and 1021 zeros is exactly the limit; more decimals are cut.
  const std::string exact = "1." + std::string(1021, '0');
  EXPECT_EQ(FormatText("%.1021f", 1.0), exact);
  EXPECT_EQ(FormatText("%.1022f", 1.0), exact);
  EXPECT_EQ(FormatText("%.5000f", 1.0), exact);

  const std::string text(2000, 'x');
  EXPECT_EQ(FormatText("%s", text.c_str()), text.substr(0, 1023));
  // Formats made at run time, on purpose: the limit holds for the format's
  // own text too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  EXPECT_EQ(FormatText(text.substr(0, 1023).c_str()), text.substr(0, 1023));
  EXPECT_EQ(FormatText(text.substr(0, 1024).c_str()), text.substr(0, 1023));
#pragma GCC diagnostic pop
  EXPECT_EQ(FormatText("%s%i", text.substr(0, 1022).c_str(), 45), text.substr(0, 1022) + "4");
  EXPECT_EQ(FormatText("%2000i", 5), std::string(1023, ' '));
}

TEST(FormatTextTest, ResultIsACopyOfTheSharedBuffer) {
  const std::string first = FormatText("$%.0f", 1000.0);
  const std::string second = FormatText("%.2f%%", 5.0);
  EXPECT_EQ(first, "$1000");
  EXPECT_EQ(second, "5.00%");
  // A shorter text after a longer one leaves nothing of the longer behind.
  FormatText("%s", std::string(1500, 'y').c_str());
  EXPECT_EQ(FormatText("%i", 7), "7");
}

}  // namespace
}  // namespace kestrum
