#include "wnd/qt/qt_draw_target.h"

#include <QFontMetrics>
#include <QPolygon>
#include <QString>

namespace kestrum::wnd::qt {
namespace {

QColor ToQColor(COLORREF c) {
  return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                static_cast<int>(GetBValue(c)));
}

QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CQtDrawTarget::CQtDrawTarget(QPainter& painter) : m_painter(painter) {
  m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void CQtDrawTarget::Polyline(const POINT* points, int count, const PenSpec& pen) {
  QPen qpen(ToQColor(pen.color), pen.width);
  qpen.setStyle(pen.style == PS_DASH  ? Qt::DashLine
                : pen.style == PS_DOT ? Qt::DotLine
                                      : Qt::SolidLine);
  qpen.setJoinStyle(Qt::RoundJoin);
  m_painter.setPen(qpen);
  QPolygon polygon;
  polygon.reserve(count);
  for (int i = 0; i < count; ++i) polygon.append(QPoint(points[i].x, points[i].y));
  // Lines one pixel wide lie on the pixel centres, as GDI's do.
  if (pen.width <= 1) {
    m_painter.save();
    m_painter.translate(0.5, 0.5);
    m_painter.drawPolyline(polygon);
    m_painter.restore();
  } else {
    m_painter.drawPolyline(polygon);
  }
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
      left = x - metrics.horizontalAdvance(s) / 2;
      break;
    case TA_RIGHT:
      left = x - metrics.horizontalAdvance(s);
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
  m_painter.drawText(QPoint(left, baseline), s);
}

SIZE CQtDrawTarget::GetTextExtent(std::string_view text) {
  const QFontMetrics metrics = m_painter.fontMetrics();
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

}  // namespace kestrum::wnd::qt
