#include "wnd/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "wnd/access_keys.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/qt/qt_window_host.h"

namespace kestrum::wnd::qt {
namespace {

// The letter or digit of Alt with a key, as the layer's access keys are
// written; 0 for other keys and modifiers.
char AccessKeyOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers =
      event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (modifiers != Qt::AltModifier) return 0;
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>('a' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<char>('0' + (key - Qt::Key_0));
  return 0;
}

}  // namespace

CDialogWidget::CDialogWidget(HWND hDlg, CQtWindowHost& host) : m_hDlg(hDlg), m_host(host) {}

bool CDialogWidget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Alt with a letter is the layer's access key: taken here, Qt's own
      // mnemonics (a button's, a label's buddy's) never act without it.
      if (AccessKeyOf(*static_cast<QKeyEvent*>(event)) != 0) {
        event->accept();
        return true;
      }
      return false;
    case QEvent::KeyPress:
      return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
      if (auto* widget = qobject_cast<QWidget*>(watched)) user::Focus(m_host.WindowOf(widget));
      // Qt drops the cue on a click; the dialog keeps it once the keyboard
      // has shown it.
      m_host.ShowFocusCue(m_hDlg, this);
      return false;
    case QEvent::MouseButtonRelease:
      // A label that is a button's text takes that button's clicks.
      if (auto* label = qobject_cast<QLabel*>(watched)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const HWND hStatic = m_host.WindowOf(label);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()) && GetLabelledButton(hStatic)) {
          user::Click(hStatic);
          return true;
        }
      }
      return false;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

bool CDialogWidget::HandleKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Ctrl+Q, the desktop's quit key, wherever the focus is.
  if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Q) return user::Quit();
  if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_C) {
    return user::PressKey(m_hDlg, 'C', (event->modifiers() & Qt::ShiftModifier) != 0, true);
  }
  if (const char key = AccessKeyOf(*event)) return user::PressAccessKey(m_hDlg, key);
  if (modifiers != Qt::NoModifier) return false;
  switch (event->key()) {
    case Qt::Key_Tab:
      return user::PressKey(m_hDlg, VK_TAB, (event->modifiers() & Qt::ShiftModifier) != 0);
    case Qt::Key_Backtab:
      return user::PressKey(m_hDlg, VK_TAB, true);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return user::PressKey(m_hDlg, VK_RETURN);
    case Qt::Key_Escape:
      return user::PressKey(m_hDlg, VK_ESCAPE);
    case Qt::Key_F1:
      return user::PressKey(m_hDlg, VK_F1);
    case Qt::Key_Left:
      return user::PressKey(m_hDlg, VK_LEFT);
    case Qt::Key_Up:
      return user::PressKey(m_hDlg, VK_UP);
    case Qt::Key_Right:
      return user::PressKey(m_hDlg, VK_RIGHT);
    case Qt::Key_Down:
      return user::PressKey(m_hDlg, VK_DOWN);
    case Qt::Key_Menu:
      return user::PressKey(m_hDlg, VK_APPS);
    case Qt::Key_F10:
      return user::PressKey(m_hDlg, VK_F10, (event->modifiers() & Qt::ShiftModifier) != 0);
    default:
      return false;
  }
}

void CDialogWidget::closeEvent(QCloseEvent* event) {
  // The layer decides: the close box is IDCANCEL, and the window goes when
  // the dialog's modal loop has ended.
  event->ignore();
  user::Close(m_hDlg);
}

void CDialogWidget::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

void CDialogWidget::paintEvent(QPaintEvent*) {
  // The previous value is put back rather than null, so a paint that runs inside another widget's
  // leaves the outer one its target.
  QWidget* outer = m_host.m_painting;
  m_host.m_painting = this;
  SendMessage(m_hDlg, WM_PAINT);
  m_host.m_painting = outer;
}

void CDialogWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  user::LeftButtonDown(m_hDlg, p.x(), p.y());
}

void CDialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the dialog manager's key has answered already.
  if (event->reason() == QContextMenuEvent::Keyboard) return;
  user::ContextMenu(m_hDlg, event->pos().x(), event->pos().y());
}

void CDialogWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The person's resizing; the layer's own sizes are the layer's already.
  user::Resize(m_hDlg, width(), height());
}

void CDialogWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The frame is known once it differs from the client area: the window
  // manager has put it around the window.
  const QRect frame = frameGeometry();
  if (!m_keepFrame || frame == geometry() || !screen()) return;
  m_keepFrame = false;
  const QRect area = screen()->availableGeometry();
  if (area.contains(frame)) return;
  // Moved no further than it must, made no smaller than it must.
  const QSize decoration = frame.size() - size();
  const int width =
      std::max(std::min(frame.width(), area.width()), minimumWidth() + decoration.width());
  const int height =
      std::max(std::min(frame.height(), area.height()), minimumHeight() + decoration.height());
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - width));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - height));
  resize(width - decoration.width(), height - decoration.height());
  move(left, top);
}

void CDialogWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const bool minimized = isMinimized();
    // Passes on only a state the layer does not have yet. When IsIconic already agrees, calling
    // ShowWindow would just send the layer's own change back to it.
    if (minimized != static_cast<bool>(IsIconic(m_hDlg))) {
      ShowWindow(m_hDlg, minimized ? SW_MINIMIZE : SW_RESTORE);
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace kestrum::wnd::qt
