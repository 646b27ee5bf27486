#include "wnd/qt/custom_control_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "wnd/child_window.h"
#include "wnd/qt/qt_window_host.h"

namespace kestrum::wnd::qt {

CCustomControlWidget::CCustomControlWidget(HWND hWnd, CQtWindowHost& host, QWidget* parent)
    : QWidget(parent), m_hWnd(hWnd), m_host(host) {
  setMouseTracking(true);
  // Painted whole by the control: Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCustomControlWidget::paintEvent(QPaintEvent*) {
  QWidget* outer = m_host.m_painting;
  m_host.m_painting = this;
  SendMessage(m_hWnd, WM_PAINT);
  m_host.m_painting = outer;
}

void CCustomControlWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  user::MouseMove(m_hWnd, p.x(), p.y());
}

void CCustomControlWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  user::LeftButtonDown(m_hWnd, p.x(), p.y());
}

void CCustomControlWidget::leaveEvent(QEvent*) { user::MouseLeave(m_hWnd); }

void CCustomControlWidget::contextMenuEvent(QContextMenuEvent* event) {
  user::ContextMenu(m_hWnd, event->pos().x(), event->pos().y());
}

}  // namespace kestrum::wnd::qt
