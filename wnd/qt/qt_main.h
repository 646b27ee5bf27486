// The program's entry on Qt: a QApplication (which takes the command line
// options Qt knows), the Qt host, then the application object's
// InitInstance through AfxWinMain.
#pragma once

#include <functional>

class QApplication;

namespace kestrum::wnd::qt {

// onStarted, when given, runs once the application and the host exist and
// before InitInstance; measuring tools use it, the program passes nothing.
int AfxQtMain(int& argc, char** argv, const std::function<void(QApplication&)>& onStarted = {});

}  // namespace kestrum::wnd::qt
