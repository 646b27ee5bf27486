// Reading field texts as atof and atoi read plain decimal text.
#include "model/text_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kestrum {
namespace {

struct DecimalCase {
  const char* name;
  const char* text;
  // Compared without a tolerance, so the literal must be the very double the text rounds to.
  double expected;
};

// An exponent counts only when a digit follows it: "1e-x" ends after the 1 and gives 1. Digits and
// exponent are weighed together, so "1000e-313" is the same subnormal as "1e-310". Text that
// doesn't open with a number, after blanks and a sign, gives 0.
const DecimalCase kDecimalCases[] = {
    {"Whole", "2000", 2000.0},
    {"Decimals", "33.333", 33.333},
    {"LeadingPoint", ".5", 0.5},
    {"TrailingPoint", "5.", 5.0},
    {"RateTextReadBack", "5.00%", 5.0},
    {"TwoDecimalRate", "1.67%", 1.67},
    {"TrailingWords", "2000 dollars", 2000.0},
    {"CommaEndsTheNumber", "2,000", 2.0},
    {"DollarReadsAsZero", "$2000", 0.0},
    {"Empty", "", 0.0},
    {"Word", "abc", 0.0},
    {"LeadingBlanks", " \t\n\v\f\r42", 42.0},
    {"PlusSign", "+7.5", 7.5},
    {"MinusSign", "-1", -1.0},
    {"SignWithoutDigits", "-", 0.0},
    {"PointWithoutDigits", ".", 0.0},
    {"SignThenBlank", "- 5", 0.0},
    {"Exponent", "1e3", 1000.0},
    {"UpperExponent", "2.5E-2", 0.025},
    {"SignedExponent", "1e+2", 100.0},
    {"ExponentWithoutDigitsIsIgnored", "1e", 1.0},
    {"ExponentSignWithoutDigitsIsIgnored", "1e-x", 1.0},
    {"SecondPointEnds", "1.2.3", 1.2},
    {"HexIsNotRead", "0x10", 0.0},
    {"InfinityWordIsNotRead", "inf", 0.0},
    {"NanWordIsNotRead", "nan", 0.0},
    {"UnderflowReadsAsZero", "1e-999", 0.0},
    {"SubnormalIsKept", "1e-310", 1e-310},
    {"SubnormalWithDigits", "1000e-313", 1e-310},
    {"ZeroWithHugeExponent", "0.000e999", 0.0},
    {"LongDigitStringRoundsCorrectly", "123456789012345678901234567890", 1.2345678901234568e29},
    {"NearestDouble", "0.1", 0.1},
};

TEST(TextParsingTest, ReadDecimalReadsTheLongestDecimalPrefix) {
  for (const DecimalCase& c : kDecimalCases) {
    SCOPED_TRACE(c.name);
    // Exact equality, but -0.0 equals 0.0 here, so the sign of a zero needs the test of its own
    // below.
    EXPECT_EQ(ReadDecimal(c.text), c.expected);
  }
}

// The size of the whole value decides, not the exponent as written. 0.0001e313 is 1e309, past the
// largest double of about 1.8e308, while 0.0001e312 is 1e308 and still fits.
TEST(TextParsingTest, ReadDecimalOverflowGivesInfinity) {
  EXPECT_EQ(ReadDecimal("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadDecimal("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadDecimal("0.0001e313"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadDecimal("0.0001e312"), 1e308);
  // The exponent's twenty digits don't fit a 64-bit integer either; it must still count as huge,
  // and in the next line as hugely negative, instead of wrapping round.
  EXPECT_EQ(ReadDecimal("1e99999999999999999999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadDecimal("1e-99999999999999999999"), 0.0);
}

TEST(TextParsingTest, ReadDecimalKeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ReadDecimal("-0")));
  EXPECT_TRUE(std::signbit(ReadDecimal("-1e-999")));
  // A lone minus is no number at all, so its zero is the plain one, unlike the "-0" above.
  EXPECT_FALSE(std::signbit(ReadDecimal("-")));
}

struct IntegerCase {
  const char* name;
  const char* text;
  std::int32_t expected;
};

// Reading stops at the first character that is no digit, so "1e3" gives 1 here where ReadDecimal
// gives 1000. Values out of range stop at the nearest limit. The smallest int has a magnitude one
// above the largest, so it can't be read as a positive int32 and then negated.
const IntegerCase kIntegerCases[] = {
    {"Year", "1871", 1871},
    {"DecimalsAreCut", "1871.9", 1871},
    {"ExponentIsNotRead", "1e3", 1},
    {"TrailingLetters", "1900abc", 1900},
    {"Empty", "", 0},
    {"Word", "abc", 0},
    {"LeadingBlanks", "  1900", 1900},
    {"PlusSign", "+1900", 1900},
    {"MinusSign", "-1900", -1900},
    {"LargestInt", "2147483647", std::numeric_limits<std::int32_t>::max()},
    {"SaturatesAbove", "99999999999999999999", std::numeric_limits<std::int32_t>::max()},
    {"SmallestInt", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"SaturatesBelow", "-99999999999999999999", std::numeric_limits<std::int32_t>::min()},
};

TEST(TextParsingTest, ReadIntegerReadsLeadingDigits) {
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadInteger(c.text), c.expected);
  }
}

// The forms a person may write a number in: whole or not at all.
struct WrittenCase {
  const char* name;
  const char* text;
  // The same text may pass in one form and be refused in another: "1,000" is read as money but not
  // as a plain number or a year.
  WrittenForm form;
  // Text and not a value: dollar, commas, blanks and percent sign are gone, but the rest stays as
  // typed, such as the last zero of "40000.50" and the plus of "+1900".
  const char* number;  // the plain number read, or null: refused
};

// In money the first group has one to three digits and each later one exactly three, so "1,00" and
// "1000,000" are refused. The dollar comes before the sign: "$-1,732,523" passes and "-$5"
// doesn't. A year may have a sign but no point, exponent or groups.
const WrittenCase kWrittenCases[] = {
    {"Plain", "2000", kMoneyForm, "2000"},
    {"Groups", "1,000,000", kMoneyForm, "1000000"},
    {"DollarGroups", "$1,000,000", kMoneyForm, "1000000"},
    {"DollarGroupsDecimals", "$40,000.50", kMoneyForm, "40000.50"},
    {"DollarBlankGroups", "$ 1,000", kMoneyForm, "1000"},
    {"BlanksAround", " \t$1,000 ", kMoneyForm, "1000"},
    {"OneDigitFirstGroup", "1,234", kMoneyForm, "1234"},
    {"ThreeDigitFirstGroup", "123,456", kMoneyForm, "123456"},
    {"SignedGroups", "$-1,732,523", kMoneyForm, "-1732523"},
    {"Exponent", "1e6", kMoneyForm, "1e6"},
    {"PointGroups", "1.000.000", kMoneyForm, nullptr},
    {"BlankGroups", "1 000 000", kMoneyForm, nullptr},
    {"SuffixM", "1m", kMoneyForm, nullptr},
    {"SuffixK", "1000k", kMoneyForm, nullptr},
    {"TrailingLetters", "12abc", kMoneyForm, nullptr},
    {"Hex", "0x10", kMoneyForm, nullptr},
    {"InfinityWord", "inf", kMoneyForm, nullptr},
    {"NanWord", "nan", kMoneyForm, nullptr},
    {"ShortGroup", "1,00", kMoneyForm, nullptr},
    {"LongGroup", "1,0000", kMoneyForm, nullptr},
    {"LongFirstGroup", "1000,000", kMoneyForm, nullptr},
    {"LeadingComma", ",000", kMoneyForm, nullptr},
    {"TrailingComma", "1,", kMoneyForm, nullptr},
    {"GroupsInDecimals", "1.000,5", kMoneyForm, nullptr},
    {"Empty", "", kMoneyForm, nullptr},
    {"Blanks", "  ", kMoneyForm, nullptr},
    {"DollarOnly", "$", kMoneyForm, nullptr},
    {"TwoDollars", "$$5", kMoneyForm, nullptr},
    {"DollarAfter", "5$", kMoneyForm, nullptr},
    {"SignBeforeDollar", "-$5", kMoneyForm, nullptr},
    {"PercentInMoney", "5%", kMoneyForm, nullptr},
    {"Percent", "4%", kPercentForm, "4"},
    {"BlankBeforePercent", "4 %", kPercentForm, "4"},
    {"PercentDecimals", "4.50%", kPercentForm, "4.50"},
    {"PercentWithoutSign", "4", kPercentForm, "4"},
    {"TwoPercents", "4%%", kPercentForm, nullptr},
    {"PercentInFront", "%4", kPercentForm, nullptr},
    {"GroupsInPercent", "1,000%", kPercentForm, nullptr},
    {"DollarInPercent", "$4", kPercentForm, nullptr},
    {"PlainDecimal", "2.5", kPlainForm, "2.5"},
    {"PercentInPlain", "2%", kPlainForm, nullptr},
    {"GroupsInPlain", "1,000", kPlainForm, nullptr},
    {"Year", "1900", kYearForm, "1900"},
    {"SignedYear", "+1900", kYearForm, "+1900"},
    {"YearFraction", "1871.9", kYearForm, nullptr},
    {"YearExponent", "1e3", kYearForm, nullptr},
    {"YearGroups", "1,900", kYearForm, nullptr},
};

TEST(TextParsingTest, WrittenNumberReadsTheWholeTextOrNothing) {
  for (const WrittenCase& c : kWrittenCases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> number = WrittenNumber(c.text, c.form);
    if (c.number) {
      // Compares the characters, not the pointers. An empty optional equals no text, so a wrongly
      // refused row fails here without being dereferenced.
      EXPECT_EQ(number, c.number);
    } else {
      // The message is built only when the check fails, and then number holds a value, so the
      // dereference is valid.
      EXPECT_FALSE(number) << *number;
    }
  }
}

}  // namespace
}  // namespace kestrum
