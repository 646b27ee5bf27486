// Runs a dialog modally on the Qt host and drives it from inside its
// modal loop, as a user would.
#pragma once

#include <QTimer>
#include <functional>

#include "wnd/dialog.h"
#include "wnd/qt/qt_window_host.h"

namespace kestrum::wnd::qt::testing {

// The body runs once the window is shown and must end the dialog; if it
// has not after a few seconds (guardMilliseconds), the close box ends it,
// so nothing hangs.
inline INT_PTR RunModal(CDialog& dlg, CQtWindowHost& host,
                        const std::function<void(HWND hDlg, QWidget* window)>& body,
                        int guardMilliseconds = 5000) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    const HWND hDlg = host.ActiveDialog();
    body(hDlg, host.WidgetOf(hDlg));
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (const HWND hDlg = host.ActiveDialog()) user::Close(hDlg);
  });
  guard.start(guardMilliseconds);
  const INT_PTR result = dlg.DoModal();
  return ran ? result : -2;
}

}  // namespace kestrum::wnd::qt::testing
