/*
 * Turns typed text into numbers by walking it with an index, without the locale-dependent C
 * functions. ReadDecimal and ReadInteger are lenient: they take the longest numeric prefix and
 * fall back to 0. ReadPlainDecimal and ReadPlainInteger first check the grammar of the whole text
 * and give none on a mismatch. WrittenNumber works in front of that strict pair: it takes off the
 * decoration a form allows and returns only text that passes IsPlainDecimal or IsPlainInteger. No
 * state is kept between calls.
 */
#include "model/text_parsing.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace kestrum {
namespace {

// isspace in the C locale.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Plain comparisons also hold for negative char values, which std::isdigit must not be given.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

bool IsBlankText(std::string_view text) { return SkipBlanks(text) == text.size(); }

bool BeginsWithNumber(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Skipping the point before the digit test lets ".5" through, while "-." runs out of text and
  // gives false.
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && IsDigit(text[i]);
}

namespace {

// Returns i unchanged when no digit stands there, which callers use to detect an empty run. i may
// equal the text's size.
std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// std::from_chars takes a "-" but no "+".
std::string_view WithoutPlus(std::string_view text) {
  return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

}  // namespace

bool IsPlainDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integerEnd = SkipDigits(text, i);
  // Digits count on both sides of the point, so "5." and ".5" pass but "." alone does not.
  std::size_t digits = integerEnd - i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, i + 1);
    digits += fractionEnd - (i + 1);
    i = fractionEnd;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentEnd = SkipDigits(text, i);
    // "1e" and "1e+" are refused here, whereas ReadDecimal drops the unfinished exponent and reads
    // 1.
    if (exponentEnd == i) return false;
    i = exponentEnd;
  }
  return i == text.size();
}

bool IsPlainInteger(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // The bounds test rejects an empty text and a lone sign, for which SkipDigits would also return
  // the text's size.
  return i < text.size() && SkipDigits(text, i) == text.size();
}

std::optional<std::string> WrittenNumber(std::string_view text, WrittenForm form) {
  std::size_t begin = SkipBlanks(text);
  std::size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string_view body = text.substr(begin, end - begin);
  const auto trimBlanks = [&body] {
    body.remove_prefix(SkipBlanks(body));
    while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);
  };
  if (form.percent && body.ends_with('%')) {
    body.remove_suffix(1);
    trimBlanks();
  }
  // The "$" is taken off before the sign is looked for, so "$-5" becomes "-5", while "-$5" keeps
  // its "$" and fails the final check.
  if (form.dollar && body.starts_with('$')) {
    body.remove_prefix(1);
    trimBlanks();
  }
  std::string number;
  std::size_t i = 0;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) number += body[i++];
  const std::size_t integerStart = i;
  i = SkipDigits(body, i);
  number.append(body.substr(integerStart, i - integerStart));
  // Groups follow a first group of one to three digits, each a comma and
  // exactly three digits.
  if (form.groups && i < body.size() && body[i] == ',') {
    // "1000,000" stops here with four digits before the comma, and ",000" with none.
    if (i - integerStart < 1 || i - integerStart > 3) return std::nullopt;
    while (i < body.size() && body[i] == ',') {
      const std::size_t groupEnd = SkipDigits(body, i + 1);
      if (groupEnd - (i + 1) != 3) return std::nullopt;
      // "1,234,567.5" adds "234" and then "567" to the "1", leaving ".5" for the tail.
      number.append(body.substr(i + 1, 3));
      i = groupEnd;
    }
  }
  // The tail is copied unchecked. The grammar test that follows is what rejects "12abc", a comma
  // after the point, or a number left empty by blank input.
  number.append(body.substr(i));
  if (form.wholeOnly ? !IsPlainInteger(number) : !IsPlainDecimal(number)) return std::nullopt;
  return number;
}

std::optional<double> ReadPlainDecimal(std::string_view text) {
  // The grammar check must come first: std::from_chars stops at the first misfit without an error
  // and would read "12abc" as 12.
  if (!IsPlainDecimal(text)) return std::nullopt;
  const std::string_view digits = WithoutPlus(text);
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc{} || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ReadPlainInteger(std::string_view text) {
  if (!IsPlainInteger(text)) return std::nullopt;
  const std::string_view digits = WithoutPlus(text);
  std::int32_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // With the grammar already checked, only the range can fail: "2147483648" gives none here, where
  // ReadInteger would saturate.
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

double ReadDecimal(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  // The sign is kept aside and applied to the result at the end, so "-0" gives negative zero.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The longest prefix of the form digits [. digits] [e [sign] digits]
  // with at least one mantissa digit; std::from_chars then converts it
  // without consulting LC_NUMERIC. Its own grammar is wider (inf, nan),
  // hence the prefix is cut here first.
  const std::size_t mantissaStart = i;
  std::size_t firstNonZero = std::string_view::npos;  // position among the mantissa digits
  std::ptrdiff_t pointPosition = -1;
  std::size_t digitCount = 0;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      // The position leaves out the point: in "0.05" the first non-zero digit is number 2.
      if (text[i] != '0' && firstNonZero == std::string_view::npos) firstNonZero = digitCount;
      ++digitCount;
    } else if (text[i] == '.' && pointPosition < 0) {
      pointPosition = static_cast<std::ptrdiff_t>(digitCount);
    } else {
      break;
    }
  }
  if (digitCount == 0) return 0.0;
  // The prefix ends before the "e" unless a digit follows it, so "5e+" reads as 5.
  std::size_t end = i;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        // Accumulation stops once the exponent reaches a billion, so a long run of digits cannot
        // overflow it. The loop still passes those digits, because end must lie behind them.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      end = j;
    }
  }

  double value = 0.0;
  const auto result = std::from_chars(text.data() + mantissaStart, text.data() + end, value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: atof gives infinity or zero.
    // The decimal exponent of the leading non-zero digit tells which.
    const long long integerDigits = pointPosition < 0 ? static_cast<long long>(digitCount)
                                                      : static_cast<long long>(pointPosition);
    // "123e400" gives 3 - 1 - 0 + 400 = 402, hence infinity; "0.05e-400" gives 1 - 1 - 2 - 400 =
    // -402, hence zero. A mantissa of zeros raises no range error, so firstNonZero is set whenever
    // this runs.
    const long long leadExponent =
        integerDigits - 1 - static_cast<long long>(firstNonZero) + exponent;
    value = leadExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t ReadInteger(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr long long kLimit = std::numeric_limits<std::int32_t>::max() + 1LL;
  long long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Clamping after each digit keeps the product within long long. The limit is one above the
    // largest positive value because -2147483648 is valid: "-3000000000" gives exactly that, and
    // "3000000000" is lowered to 2147483647 below.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace kestrum
