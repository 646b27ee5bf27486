#include "wnd/qt/custom_control_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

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
  QImage* outerBuffer = m_host.m_paintBuffer;
  m_host.m_painting = this;
  // Where a pixel of the layer is a pixel of the screen the control draws
  // into a picture of its own and copies it whole; on a scaled screen it
  // draws on the widget.
  QImage* buffer = nullptr;
  if (devicePixelRatioF() == 1.0) {
    if (m_buffer.size() != size()) m_buffer = QImage(size(), QImage::Format_RGB32);
    // Its fonts measured as on the widget's screen.
    m_buffer.setDotsPerMeterX(qRound(logicalDpiX() * 10000 / 254.0));
    m_buffer.setDotsPerMeterY(qRound(logicalDpiY() * 10000 / 254.0));
    buffer = &m_buffer;
  }
  m_host.m_paintBuffer = buffer;
  m_host.m_bufferPainted = false;
  SendMessage(m_hWnd, WM_PAINT);
  if (buffer != nullptr && m_host.m_bufferPainted) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_buffer);
  }
  m_host.m_painting = outer;
  m_host.m_paintBuffer = outerBuffer;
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
