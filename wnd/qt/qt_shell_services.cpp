// The Qt host's menus, clipboard, window images, save dialog and message
// box.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include "wnd/qt/qt_draw_target.h"
#include "wnd/qt/qt_text.h"
#include "wnd/qt/qt_window_host.h"
#include "wnd/shell_services.h"

namespace kestrum::wnd::qt {
namespace {

// The dialog whose client area a menu's point is in.
QWidget* DialogWidgetOf(const CQtWindowHost& host, HWND hWnd) {
  while (hWnd && hWnd->kind != WindowKind::Dialog) hWnd = hWnd->parent;
  // A null window, or one with no dialog above it, arrives here as null and so finds no widget.
  return host.WidgetOf(hWnd);
}

}  // namespace

// Waits until the menu closes and returns the chosen item's id. 0 means nothing was chosen, so an
// item whose id is 0 looks the same as a dismissed menu.
int CQtWindowHost::TrackPopupMenu(HWND hWnd, const std::vector<MenuItem>& items, int x, int y) {
  QWidget* dialog = DialogWidgetOf(*this, hWnd);
  if (!dialog) return 0;
  QMenu menu(dialog);
  for (const MenuItem& item : items) {
    if (item.flags & MF_SEPARATOR) {
      menu.addSeparator();
    } else {
      menu.addAction(ToQString(item.text))->setData(item.id);
    }
  }
  // The point is in the dialog's client coordinates, even when hWnd is a control. The action
  // belongs to the local menu, so its id is read before the menu goes.
  const QAction* chosen = menu.exec(dialog->mapToGlobal(QPoint(x, y)));
  return chosen ? chosen->data().toInt() : 0;
}

bool CQtWindowHost::SetClipboardText(std::string_view text) {
  // The layer's texts are UTF-8 (the plan line's "1871–1998").
  QApplication::clipboard()->setText(ToQString(text));
  // Qt's setText reports no failure, so there is none to pass on.
  return true;
}

bool CQtWindowHost::CopyWindowImage(HWND hWnd) {
  QWidget* widget = WidgetOf(hWnd);
  if (!widget) return false;
  // The widget and its children paint themselves into the pixmap, so a window lying over them is
  // not in it.
  QApplication::clipboard()->setPixmap(widget->grab());
  return true;
}

// Opens a picture that stays in m_pictures until EndImage. The returned target belongs to it, and
// drawing must be over before CopyImage or GetImagePng, which end its painter.
CDrawTarget* CQtWindowHost::BeginImage(HDC hDC, int width, int height, int scale) {
  const QWidget* widget = WidgetOf(hDC->hWnd);
  // Twice the screen's pixels is twice the widget's on a screen of any scale.
  const double ratio = scale * (widget ? widget->devicePixelRatioF() : 1.0);
  auto picture = std::make_unique<Picture>();
  // A width of 300 at scale 2 on a screen of ratio 1.5 gives 900 pixels, while the layer goes on
  // drawing in 300 units.
  picture->image =
      QImage(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
  if (picture->image.isNull()) return nullptr;
  // Set before the painter is made, since a painter takes its scaling from the device when it
  // begins.
  picture->image.setDevicePixelRatio(ratio);
  picture->image.fill(Qt::white);
  picture->painter = std::make_unique<QPainter>(&picture->image);
  if (widget) picture->painter->setFont(widget->font());
  // The target is not given the image, so thin lines too go through the painter, which applies the
  // ratio.
  picture->target = std::make_unique<CQtDrawTarget>(*picture->painter);
  CDrawTarget* target = picture->target.get();
  m_pictures[hDC] = std::move(picture);
  return target;
}

// Ends the painter once, so that the image is complete; later calls find it inactive, and one
// picture can be both copied and saved. The pointer holds until EndImage.
const QImage* CQtWindowHost::FinishedPicture(HDC hDC) {
  const auto it = m_pictures.find(hDC);
  if (it == m_pictures.end()) return nullptr;
  if (it->second->painter->isActive()) it->second->painter->end();
  return &it->second->image;
}

bool CQtWindowHost::CopyImage(HDC hDC) {
  const QImage* image = FinishedPicture(hDC);
  if (!image) return false;
  QApplication::clipboard()->setImage(*image);
  return true;
}

bool CQtWindowHost::GetImagePng(HDC hDC, std::string& png) {
  const QImage* image = FinishedPicture(hDC);
  if (!image) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image->save(&buffer, "PNG")) return false;
  // PNG data contains zero bytes, so the length is passed along. On a failure above, png keeps
  // what it held.
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

void CQtWindowHost::EndImage(HDC hDC) {
  // The painter must let go of the image before the image is destroyed.
  FinishedPicture(hDC);
  m_pictures.erase(hDC);
}

bool CQtWindowHost::GetWindowImage(HWND hWnd, std::string& png) {
  QWidget* widget = WidgetOf(hWnd);
  if (!widget) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !widget->grab().save(&buffer, "PNG")) return false;
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

bool CQtWindowHost::GetSaveFileName(HWND hOwner, const std::string& title,
                                    const std::string& defaultName,
                                    const std::vector<std::string>& filters,
                                    SaveFileChoice& choice) {
  QStringList qtFilters;
  for (const std::string& f : filters) qtFilters << ToQString(f);
  QString selected;
  const QString chosen = QFileDialog::getSaveFileName(
      DialogWidgetOf(*this, hOwner), ToQString(title), ToQString(defaultName),
      qtFilters.join(QStringLiteral(";;")), &selected);
  // An empty name means the person cancelled; choice is left as it was.
  if (chosen.isEmpty()) return false;
  choice.path = FromQString(chosen);
  // The filter's place in the list, from 0: the second of three gives 1, and a text not among them
  // gives -1.
  choice.filter = static_cast<int>(qtFilters.indexOf(selected));
  return true;
}

bool CQtWindowHost::GetOpenFileName(HWND hOwner, const std::string& title,
                                    const std::vector<std::string>& filters, std::string& path) {
  QStringList qtFilters;
  for (const std::string& f : filters) {
    // Windows' "*.*" is every file; here it would be only names with a dot.
    qtFilters << ToQString(f).replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
  }
  // Owned by the calculator, so that it stands over it and blocks it alone.
  const QString chosen =
      QFileDialog::getOpenFileName(DialogWidgetOf(*this, hOwner), ToQString(title), QString(),
                                   qtFilters.join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return false;
  path = FromQString(chosen);
  return true;
}

// The flags are ignored: the box is a warning with an OK button, and closing it in any way returns
// IDOK.
int CQtWindowHost::MessageBox(HWND hOwner, const std::string& text, const std::string& caption,
                              UINT) {
  QMessageBox::warning(DialogWidgetOf(*this, hOwner), ToQString(caption), ToQString(text));
  return IDOK;
}

}  // namespace kestrum::wnd::qt
