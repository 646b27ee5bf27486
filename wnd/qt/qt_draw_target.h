// The window layer's drawing primitives on a QPainter: what a CPaintDC
// draws while Qt paints a widget, and what an image of a window is drawn
// with.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include "wnd/draw_target.h"

namespace kestrum::wnd::qt {

class CQtDrawTarget final : public CDrawTarget {
 public:
  // With `picture`, the painter's own device, thin lines are written
  // straight into its pixels.
  explicit CQtDrawTarget(QPainter& painter, QImage* picture = nullptr);

  void Polyline(const POINT* points, int count, const LogPen& pen) override;
  void FillRect(const RECT& rect, COLORREF color) override;
  void TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) override;
  SIZE GetTextExtent(std::string_view text) override;

 private:
  bool DrawThinLine(const POINT* points, int count, const LogPen& pen);
  int Advance(const QString& text);

  QPainter& m_painter;
  QImage* m_picture;
  LogPen m_pen;
  bool m_hasPen = false;
  QPolygonF m_polygon;  // kept, so that each line reuses its storage
};

}  // namespace kestrum::wnd::qt
