#include "model/format_text.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace kestrum {
namespace {

// glibc's printf rounds the exact binary value half to even and takes the
// decimal point from LC_NUMERIC; the calculator's texts need the rounding
// described in FormatFixed and a point under every locale, so the
// conversions are done here rather than by vsnprintf.

// Fills the shared buffer up to kFormatBufferSize - 1 characters and drops
// the rest; the last byte is never written.
class BufferWriter {
 public:
  explicit BufferWriter(char* buffer) : m_buffer(buffer) {}

  void Put(char c) {
    if (m_length < kCapacity) m_buffer[m_length++] = c;
  }
  void Put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length && !Full(); ++i) Put(text[i]);
  }
  void Repeat(char c, std::int64_t count) {
    for (std::int64_t i = 0; i < count && !Full(); ++i) Put(c);
  }
  bool Full() const { return m_length >= kCapacity; }
  void Finish() {
    if (m_length < kCapacity) m_buffer[m_length] = '\0';
  }

 private:
  static constexpr std::size_t kCapacity = kFormatBufferSize - 1;
  char* m_buffer;
  std::size_t m_length = 0;
};

struct ConversionSpec {
  bool leftAlign = false;  // '-'
  bool plusSign = false;   // '+'
  bool spaceSign = false;  // ' '
  bool zeroPad = false;    // '0'
  bool alternate = false;  // '#'
  std::int64_t width = 0;
  std::int64_t precision = -1;  // none given
};

// Reads a width or precision written as digits; saturates far beyond what
// the buffer can hold, which keeps the arithmetic below from overflowing.
std::int64_t ReadCount(const char*& p) {
  std::int64_t n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < (std::int64_t{1} << 40)) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

// Writes sign, body pieces and padding as printf lays them out: the zero
// padding goes between the sign and the digits, spaces go outside.
void WritePadded(BufferWriter& out, const ConversionSpec& conv, char sign, std::int64_t bodyLength,
                 bool zeroPadAllowed, auto&& writeBody) {
  const std::int64_t length = bodyLength + (sign ? 1 : 0);
  const std::int64_t padding = conv.width > length ? conv.width - length : 0;
  const bool zeros = conv.zeroPad && !conv.leftAlign && zeroPadAllowed;
  if (!conv.leftAlign && !zeros) out.Repeat(' ', padding);
  if (sign) out.Put(sign);
  if (zeros) out.Repeat('0', padding);
  writeBody();
  if (conv.leftAlign) out.Repeat(' ', padding);
}

char SignOf(bool negative, const ConversionSpec& conv) {
  if (negative) return '-';
  if (conv.plusSign) return '+';
  if (conv.spaceSign) return ' ';
  return '\0';
}

// %f: the value is expanded to 17 significant digits, and that digit string
// is rounded half up at the last requested decimal. So 0.125 gives 0.13 at
// two decimals (its binary value is exactly the half) and 0.3 becomes
// 0.29999999999999999 before rounding. A negative value keeps its "-" even
// when it rounds to zero.
void FormatFixed(BufferWriter& out, const ConversionSpec& conv, double value, bool upperCase) {
  // The sign bit of a NaN says nothing of the figure (inf - inf has it set
  // on x86): one spelling, "nan".
  const bool negative = std::signbit(value) && !std::isnan(value);
  const char sign = SignOf(negative, conv);
  if (!std::isfinite(value)) {
    const char* word =
        std::isnan(value) ? (upperCase ? "NAN" : "nan") : (upperCase ? "INF" : "inf");
    WritePadded(out, conv, sign, 3, false, [&] { out.Put(word, 3); });
    return;
  }
  const std::int64_t precision = conv.precision < 0 ? 6 : conv.precision;

  // d.dddddddddddddddde±x: 17 significant digits, correctly rounded.
  char expansion[32];
  const auto converted = std::to_chars(expansion, expansion + sizeof expansion, std::fabs(value),
                                       std::chars_format::scientific, 16);
  constexpr int kSignificantDigits = 17;
  char digits[kSignificantDigits + 1];
  digits[0] = expansion[0];
  std::memcpy(digits + 1, expansion + 2, kSignificantDigits - 1);
  int exponent = 0;
  std::from_chars(expansion + 19 + (expansion[19] == '+' ? 1 : 0), converted.ptr, exponent);

  // kept: how many leading digits lie at or above the last requested
  // decimal; the digit after them decides the rounding.
  const std::int64_t kept = exponent + 1 + precision;
  int keptLength = 0;                         // digits[0, keptLength) are the result's digits
  std::int64_t integerDigits = exponent + 1;  // digits before the point
  if (kept >= kSignificantDigits) {
    keptLength = kSignificantDigits;
  } else if (kept >= 0) {
    keptLength = static_cast<int>(kept);
    if (digits[keptLength] >= '5') {
      int i = keptLength - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // All nines (or no digit kept): the carry adds a leading 1.
        std::memmove(digits + 1, digits, static_cast<std::size_t>(keptLength));
        digits[0] = '1';
        ++keptLength;
        ++integerDigits;
      }
    }
  }
  auto digitAt = [&](std::int64_t i) { return i >= 0 && i < keptLength ? digits[i] : '0'; };

  const bool point = precision > 0 || conv.alternate;
  const std::int64_t shownIntegerDigits = integerDigits > 0 ? integerDigits : 1;
  const std::int64_t bodyLength = shownIntegerDigits + (point ? 1 + precision : 0);
  WritePadded(out, conv, sign, bodyLength, true, [&] {
    if (integerDigits > 0) {
      for (std::int64_t i = 0; i < integerDigits && !out.Full(); ++i) out.Put(digitAt(i));
    } else {
      out.Put('0');
    }
    if (point) out.Put('.');
    for (std::int64_t j = 0; j < precision && !out.Full(); ++j) out.Put(digitAt(integerDigits + j));
  });
}

void FormatInteger(BufferWriter& out, const ConversionSpec& conv, long long value) {
  char digits[24];
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  const auto converted = std::to_chars(digits, digits + sizeof digits, magnitude);
  std::int64_t length = converted.ptr - digits;
  // printf writes no digit for a zero with precision 0.
  if (conv.precision == 0 && value == 0) length = 0;
  const std::int64_t leadingZeros = conv.precision > length ? conv.precision - length : 0;
  WritePadded(out, conv, SignOf(value < 0, conv), leadingZeros + length, conv.precision < 0, [&] {
    out.Repeat('0', leadingZeros);
    out.Put(digits, static_cast<std::size_t>(length));
  });
}

void FormatString(BufferWriter& out, const ConversionSpec& conv, const char* text) {
  if (text == nullptr) text = "(null)";
  std::size_t length = std::strlen(text);
  if (conv.precision >= 0 && static_cast<std::size_t>(conv.precision) < length) {
    length = static_cast<std::size_t>(conv.precision);
  }
  WritePadded(out, conv, '\0', static_cast<std::int64_t>(length), false,
              [&] { out.Put(text, length); });
}

}  // namespace

std::string FormatText(const char* format, ...) {
  static char buffer[kFormatBufferSize];
  BufferWriter out(buffer);
  std::va_list args;
  va_start(args, format);
  const char* p = format;
  while (*p != '\0' && !out.Full()) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    const char* const conversionStart = p++;
    ConversionSpec conv;
    for (;; ++p) {
      if (*p == '-') {
        conv.leftAlign = true;
      } else if (*p == '+') {
        conv.plusSign = true;
      } else if (*p == ' ') {
        conv.spaceSign = true;
      } else if (*p == '0') {
        conv.zeroPad = true;
      } else if (*p == '#') {
        conv.alternate = true;
      } else {
        break;
      }
    }
    if (*p == '*') {
      const int width = va_arg(args, int);
      conv.leftAlign = conv.leftAlign || width < 0;
      conv.width = width < 0 ? -static_cast<std::int64_t>(width) : width;
      ++p;
    } else {
      conv.width = ReadCount(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        const int precision = va_arg(args, int);
        conv.precision = precision < 0 ? -1 : precision;
        ++p;
      } else {
        conv.precision = ReadCount(p);
      }
    }
    int longs = 0;
    while (*p == 'l') {
      ++longs;
      ++p;
    }
    switch (*p) {
      case '%':
        out.Put('%');
        break;
      case 'd':
      case 'i':
        FormatInteger(out, conv,
                      longs == 0   ? va_arg(args, int)
                      : longs == 1 ? va_arg(args, long)
                                   : va_arg(args, long long));
        break;
      case 'f':
      case 'F':
        FormatFixed(out, conv, va_arg(args, double), *p == 'F');
        break;
      case 's':
        FormatString(out, conv, va_arg(args, const char*));
        break;
      default:
        // A conversion the calculator never writes: its argument's type is
        // unknown, so nothing after it can be read safely. Copy the rest.
        for (const char* q = conversionStart; *q != '\0' && !out.Full(); ++q) out.Put(*q);
        va_end(args);
        out.Finish();
        return buffer;
    }
    if (*p != '\0') ++p;
  }
  va_end(args);
  out.Finish();
  return buffer;
}

std::string ShortestDecimal(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GroupDigits(std::string text) {
  const std::size_t begin = text.find_first_of("0123456789");
  if (begin == std::string::npos) return text;
  std::size_t end = text.find_first_not_of("0123456789", begin);
  if (end == std::string::npos) end = text.size();
  for (std::size_t i = end; i > begin + 3; i -= 3) text.insert(i - 3, 1, ',');
  return text;
}

std::string MoneyText(double value, MoneyStyle style) {
  std::string text = FormatText("$%.0f", value);
  return style == MoneyStyle::Grouped ? GroupDigits(std::move(text)) : text;
}

std::string PlainDecimal(double value) {
  const double magnitude = std::fabs(value);
  if (std::isfinite(value) && (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16))) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec == std::errc()) return std::string(text, result.ptr);
  }
  return ShortestDecimal(value);
}

}  // namespace kestrum
