// kestrum: the calculator window. The one application object lives here;
// the entry hands the command line to Qt, which takes the options it knows.
// The program has none of its own, and writes nothing anywhere.
#include "dialog/calculator_app.h"
#include "wnd/qt/qt_main.h"

kestrum::CCalculatorApp theApp;

int main(int argc, char** argv) { return kestrum::wnd::qt::AfxQtMain(argc, argv); }
