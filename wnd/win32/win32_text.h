// Texts between the layer and the system's wide functions: the layer's in
// the process's code page (UTF-8, by the programs' manifest), its menu
// items, titles and file names in UTF-8, and lines that end with CRLF
// where Windows reads them.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::wnd::win32 {

std::wstring FromCodePage(std::string_view text);
std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(const wchar_t* text);
// "\n" becomes "\r\n".
std::string WithCrLf(std::string_view text);

}  // namespace kestrum::wnd::win32
