// Reading field texts the way the C library's atof and atoi read plain
// decimal text (leading blanks, a sign, the longest decimal prefix, 0 when
// there is none), independent of the process's locale; and the strict
// reading of a whole text as one number, for command-line values and
// history files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

// Digits, an optional point and digits, an optional exponent; stops at the
// first character that does not fit. Rounds correctly to the nearest double.
double ReadDecimal(std::string_view text);

// Digits only; saturates at the 32-bit range.
std::int32_t ReadInteger(std::string_view text);

// Whether the text holds nothing but blanks.
bool IsBlankText(std::string_view text);

// Whether ReadDecimal finds a number at all: after the blanks and a sign,
// a digit, or a point and a digit. Otherwise it reads 0.
bool BeginsWithNumber(std::string_view text);

// Where the text starts after its leading blanks, as atof skips them.
std::size_t SkipBlanks(std::string_view text);
// The whole text is one number: [+-] digits [. digits] [e [+-] digits], or
// [+-] . digits with the same exponent; nothing before or after it.
bool IsPlainDecimal(std::string_view text);
// The whole text is [+-] digits.
bool IsPlainInteger(std::string_view text);

// What a person may write around and inside a number, beyond a sign,
// digits, a decimal part and an exponent.
struct WrittenForm {
  bool dollar = false;     // one "$" in front, blanks allowed after it
  bool groups = false;     // digit groups of three separated by commas
  bool percent = false;    // one "%" at the end, blanks allowed before it
  bool wholeOnly = false;  // a sign and digits only
};
inline constexpr WrittenForm kMoneyForm{true, true, false, false};
inline constexpr WrittenForm kPercentForm{false, false, true, false};
inline constexpr WrittenForm kPlainForm{};
inline constexpr WrittenForm kYearForm{false, false, false, true};

// The number a person wrote, when the whole text is one, between any
// leading and trailing blanks: as a plain decimal (or a plain integer for
// wholeOnly), the "$", "%", commas and blanks taken away ("$ 1,000" gives
// "1000"). None for anything else ("1.000.000", "1 000", "1,00", "12abc",
// "inf", an empty text). Its value may still lie beyond a double's range.
std::optional<std::string> WrittenNumber(std::string_view text, WrittenForm form);

// The value of a plain decimal, nearest double, whatever the locale; none
// when the text is not one or its value is not finite as a double.
std::optional<double> ReadPlainDecimal(std::string_view text);
// The value of a plain integer; none when it is not one or lies outside
// the 32-bit range.
std::optional<std::int32_t> ReadPlainInteger(std::string_view text);

}  // namespace kestrum
