// Reading field texts the way the C library's atof and atoi read plain
// decimal text (leading blanks, a sign, the longest decimal prefix, 0 when
// there is none), independent of the process's locale.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace kestrum
