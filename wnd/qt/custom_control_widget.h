// The widget of a custom control: Qt's paint and mouse events become the
// layer's messages to the control, whose CWnd draws it and answers them.
#pragma once

#include <QImage>
#include <QWidget>

#include "wnd/window.h"

namespace kestrum::wnd::qt {

class CQtWindowHost;

class CCustomControlWidget final : public QWidget {
 public:
  CCustomControlWidget(HWND hWnd, CQtWindowHost& host, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  HWND m_hWnd;
  CQtWindowHost& m_host;
  // What the control draws, copied to the screen whole: a picture whose
  // pixels its thin lines are written into (see CQtDrawTarget).
  QImage m_buffer;
};

}  // namespace kestrum::wnd::qt
