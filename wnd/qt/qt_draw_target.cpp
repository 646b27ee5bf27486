#include "wnd/qt/qt_draw_target.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPolygonF>
#include <QString>
#include <cstdint>

#include "wnd/qt/qt_text.h"
#include "wnd/thin_line.h"

namespace kestrum::wnd::qt {
namespace {

QColor ToQColor(COLORREF c) {
  return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                static_cast<int>(GetBValue(c)));
}

}  // namespace

CQtDrawTarget::CQtDrawTarget(QPainter& painter, QImage* picture)
    : m_painter(painter), m_picture(picture) {
  m_painter.setRenderHint(QPainter::Antialiasing, true);
}

// A one-pixel solid line is written into the picture's pixels: Qt's
// stroker costs several nanoseconds a pixel, which for a chart of a
// hundred lines was most of a keystroke's time. Only where the painter
// neither transforms nor clips, so that a pixel of the layer is a pixel
// of the picture.
bool CQtDrawTarget::DrawThinLine(const POINT* points, int count, const LogPen& pen) {
  if (m_picture == nullptr || pen.style != PS_SOLID || pen.width > 1 ||
      !m_painter.deviceTransform().isIdentity() || m_painter.hasClipping() ||
      m_painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      (m_picture->format() != QImage::Format_RGB32 &&
       m_picture->format() != QImage::Format_ARGB32_Premultiplied)) {
    return false;
  }
  const PixelPicture picture{reinterpret_cast<std::uint32_t*>(m_picture->bits()),
                             m_picture->width(), m_picture->height(),
                             m_picture->bytesPerLine() / 4};
  // An opaque colour is the same word in both formats.
  return DrawThinPolyline(picture, points, count, ToQColor(pen.color).rgba());
}

void CQtDrawTarget::Polyline(const POINT* points, int count, const LogPen& pen) {
  if (DrawThinLine(points, count, pen)) return;
  // The pen is set only when it changes: every line of one colour shares
  // it, and each change costs the painter a new set-up.
  if (!m_hasPen || pen.style != m_pen.style || pen.width != m_pen.width ||
      pen.color != m_pen.color) {
    QPen qpen(ToQColor(pen.color), pen.width);
    qpen.setStyle(pen.style == PS_DASH  ? Qt::DashLine
                  : pen.style == PS_DOT ? Qt::DotLine
                                        : Qt::SolidLine);
    qpen.setJoinStyle(Qt::RoundJoin);
    // A one-pixel pen is cosmetic, as GDI's is: Qt then draws it with its
    // line stroker instead of outlining and filling a polygon.
    qpen.setCosmetic(pen.width <= 1);
    m_painter.setPen(qpen);
    // Thin lines are drawn as GDI draws them, without antialiasing: with
    // a hundred of them on a chart, smoothing would cost milliseconds per
    // paint. Thicker lines, few, are smoothed.
    m_painter.setRenderHint(QPainter::Antialiasing, pen.width > 1);
    m_pen = pen;
    m_hasPen = true;
  }
  // Lines one pixel wide lie on the pixel centres, as GDI's do.
  const double offset = pen.width <= 1 ? 0.5 : 0;
  m_polygon.resize(count);
  for (int i = 0; i < count; ++i) {
    m_polygon[i] = QPointF(points[i].x + offset, points[i].y + offset);
  }
  m_painter.drawPolyline(m_polygon);
}

void CQtDrawTarget::FillRect(const RECT& rect, COLORREF color) {
  m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void CQtDrawTarget::TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) {
  const QString s = ToQString(text);
  const QFontMetrics metrics = m_painter.fontMetrics();
  int left = x;
  switch (align & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
      left = x - Advance(s) / 2;
      break;
    case TA_RIGHT:
      left = x - Advance(s);
      break;
    default:
      break;
  }
  int baseline = y + metrics.ascent();
  switch (align & TA_VERTICAL_MASK) {
    case TA_BOTTOM:
      baseline = y - metrics.descent();
      break;
    case TA_BASELINE:
      baseline = y;
      break;
    default:
      break;
  }
  m_painter.setPen(ToQColor(color));
  m_hasPen = false;
  m_painter.drawText(QPoint(left, baseline), s);
}

SIZE CQtDrawTarget::GetTextExtent(std::string_view text) {
  return {Advance(ToQString(text)), m_painter.fontMetrics().height()};
}

// Widths kept from paint to paint for the font and the device's dots per
// inch they were measured in: a chart's fixed texts and round labels recur
// on every keystroke, and each measure shapes its text anew.
int CQtDrawTarget::Advance(const QString& text) {
  struct Widths {
    QFont font;
    int dpiX = 0, dpiY = 0;
    QHash<QString, int> byText;
  };
  static Widths widths;
  const QPaintDevice* device = m_painter.device();
  const int dpiX = device ? device->logicalDpiX() : 0;
  const int dpiY = device ? device->logicalDpiY() : 0;
  if (widths.dpiX != dpiX || widths.dpiY != dpiY || widths.font != m_painter.font() ||
      widths.byText.size() > 1024) {
    widths.font = m_painter.font();
    widths.dpiX = dpiX;
    widths.dpiY = dpiY;
    widths.byText.clear();
  }
  const auto it = widths.byText.constFind(text);
  if (it != widths.byText.cend()) return *it;
  const int width = m_painter.fontMetrics().horizontalAdvance(text);
  widths.byText.insert(text, width);
  return width;
}

}  // namespace kestrum::wnd::qt
