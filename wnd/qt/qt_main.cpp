#include "wnd/qt/qt_main.h"

#include <QApplication>

#include "res/version_block.h"
#include "wnd/qt/qt_text.h"
#include "wnd/qt/qt_window_host.h"
#include "wnd/win_app.h"

namespace kestrum::wnd::qt {

int AfxQtMain(int& argc, char** argv, const std::function<void(QApplication&)>& onStarted) {
  QApplication application(argc, argv);
  // The program's short name is also its windows' class (WM_CLASS, the
  // desktop entry's StartupWMClass); the desktop file name is its Wayland
  // app id. Both are how docks and task bars find the window's menu entry.
  QApplication::setApplicationName(ToQString(version_block::kInternalName));
  QGuiApplication::setDesktopFileName(ToQString(version_block::kDesktopFileName));
  QApplication::setApplicationVersion(ToQString(version_block::kProductVersion));
  // The dialogs' own ends decide when the program ends, not Qt's last
  // window.
  QApplication::setQuitOnLastWindowClosed(false);
  CQtWindowHost host;
  if (onStarted) onStarted(application);
  return AfxWinMain();
}

}  // namespace kestrum::wnd::qt
