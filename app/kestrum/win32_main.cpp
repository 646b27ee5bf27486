// kestrum.exe: the calculator window on Win32. The one application object
// lives here; the program takes no command line and writes nothing
// anywhere.
#include "dialog/calculator_app.h"
#include "wnd/win32/win32_window_host.h"

kestrum::CCalculatorApp theApp;

// A GUI program's main: MinGW's start-up code calls it as it would WinMain.
int main() { return kestrum::wnd::win32::AfxWin32Main(); }
