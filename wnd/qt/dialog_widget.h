// The top-level widget of a dialog. It stands in for the dialog manager on
// the Qt side: every key press in the dialog passes its filter, so Tab,
// Enter, Esc and F1 reach the layer from any control; the close box asks the
// layer to close; painting and minimizing are reported to the layer.
#pragma once

#include <QWidget>

#include "wnd/window.h"

namespace kestrum::wnd::qt {

class CQtWindowHost;

class CDialogWidget final : public QWidget {
 public:
  CDialogWidget(HWND hDlg, CQtWindowHost& host);

  // Routes the dialog manager's keys of the widget and its controls.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Once the window manager has framed it, keeps the frame on the screen's
  // available geometry, moved and made smaller where it must be.
  void KeepFrameOnScreen() { m_keepFrame = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // Clicks on the dialog and on its plain statics, which let them through.
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool HandleKey(QKeyEvent* event);

  HWND m_hDlg;
  CQtWindowHost& m_host;
  bool m_keepFrame = false;
};

}  // namespace kestrum::wnd::qt
