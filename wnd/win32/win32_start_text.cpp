#include "wnd/win32/win32_start_text.h"

#include <string>

#include "res/version_block.h"
#include "wnd/win32/win32_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kestrum::wnd::win32 {
namespace {

// A console takes the text as characters, whatever its code page; a file
// or a pipe takes its bytes.
bool WriteTo(::HANDLE handle, std::string_view text) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  const std::string crlf = WithCrLf(text);
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(handle, &mode)) {
    const std::wstring wide = FromUtf8(crlf);
    return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                           nullptr) != 0;
  }
  return ::WriteFile(handle, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr) &&
         written == crlf.size();
}

}  // namespace

void AfxWin32ShowStartText(std::string_view out, std::string_view err) {
  std::string left;  // what the given outputs did not take
  if (!out.empty() && !WriteTo(::GetStdHandle(STD_OUTPUT_HANDLE), out)) left += out;
  if (!err.empty() && !WriteTo(::GetStdHandle(STD_ERROR_HANDLE), err)) left += err;
  if (left.empty()) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    const ::HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = WriteTo(console, left);
    if (console != INVALID_HANDLE_VALUE) ::CloseHandle(console);
    ::FreeConsole();
    if (written) return;
  }
  // Started from the desktop: the text in a box, a refusal as an error.
  while (!left.empty() && left.back() == '\n') left.pop_back();
  ::MessageBoxW(nullptr, FromUtf8(left).c_str(), FromUtf8(version_block::kInternalName).c_str(),
                MB_OK | (err.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
}

}  // namespace kestrum::wnd::win32
