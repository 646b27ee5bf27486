// printf-style formatting of the calculator's texts into one shared buffer of
// 1024 bytes: at most 1023 characters, cut without report. Fixed-point
// conversions round the 17-significant-digit expansion half up, and nothing
// here depends on the process's locale.
#pragma once

#include <string>

namespace kestrum {

inline constexpr int kFormatBufferSize = 1024;

// Supports the conversions the calculator writes, %f with a precision, %i
// and %d, and %%, with printf's flags and widths, and %s. Not re-entrant:
// every call shares one static buffer.
// A value that is not a number is written "nan" whatever its sign bit, and
// an infinity "inf" or "-inf".
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The shortest decimal that reads back as the same double, as a person
// writes a number: without an exponent wherever that stays short
// ("1000000", not "1e+06"; "0.0001"), as ShortestDecimal otherwise.
std::string PlainDecimal(double value);

// How money is written: plain, "$1234567", for scripts and spreadsheets
// (kestrum-cli's outputs), or with its digit groups of three, "$1,234,567",
// for people to read (the window, the page and their pictures), where a
// figure ten times another must look it.
enum class MoneyStyle { Plain, Grouped };

// The first run of digits in the text in groups of three separated by
// commas: "$-1732523" gives "$-1,732,523", "$inf" stays as it is.
std::string GroupDigits(std::string text);

// Whole dollars, "$%.0f" as FormatText writes them, in the style asked for.
std::string MoneyText(double value, MoneyStyle style = MoneyStyle::Grouped);

// The shortest decimal that reads back as the same double, and for a value
// that is not finite the words FormatText writes, "nan", "inf" and "-inf",
// which strtod reads back.
std::string ShortestDecimal(double value);

}  // namespace kestrum
