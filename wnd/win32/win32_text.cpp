/*
 * Each conversion calls the system twice, first for the size and then to fill a string of that
 * size.
 */
#include "wnd/win32/win32_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kestrum::wnd::win32 {

std::wstring FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  // The explicit length means n counts no terminator, and nulls inside the text are kept.
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string ToUtf8(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With -1, n includes the terminator: "ab" gives 3, an empty text 1, a failure 0.
  if (n <= 1) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(n - 1));
  return utf8;
}

std::string WithCrLf(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size());
  for (const char c : text) {
    // Input lines must end in a bare "\n", since a "\r" already there is kept and doubled.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace kestrum::wnd::win32
