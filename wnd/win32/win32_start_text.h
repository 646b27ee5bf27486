// What kestrum.exe says before its window opens (its help, its version, a
// refusal) goes where the one who started it reads it, as a Windows program
// does: to the output it was given (a file, a pipe), else to the console it
// was started from, else, started from the desktop, in a message box.
#pragma once

#include <string_view>

namespace kestrum::wnd::win32 {

// out: the text of the standard output; err: of the standard error. Lines
// end with "\n"; they are written with the platform's CRLF.
void AfxWin32ShowStartText(std::string_view out, std::string_view err);

}  // namespace kestrum::wnd::win32
