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
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kestrum
