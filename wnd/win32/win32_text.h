// Texts between the layer and the system's wide functions: the layer's
// texts are UTF-8 and reach the system only here, as UTF-16, so that no
// output depends on the process's code page; and lines that end with CRLF
// where Windows reads them.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::wnd::win32 {

std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(const wchar_t* text);
// "\n" becomes "\r\n".
std::string WithCrLf(std::string_view text);

}  // namespace kestrum::wnd::win32
