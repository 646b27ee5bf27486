// CDC and CPaintDC: drawing on a window, between the host's BeginPaint and
// EndPaint, with pens, polylines, filled rectangles and text. The DC draws
// on the host's target for the window; without one (the headless host)
// the drawing calls do nothing.
#pragma once

#include <string_view>

#include "wnd/draw_target.h"
#include "wnd/wnd.h"

namespace kestrum::wnd {

class CPen {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) : m_logical{nPenStyle, nWidth, crColor} {}
  const LogPen& Logical() const { return m_logical; }

 private:
  LogPen m_logical;
};

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return wnd::DrawIcon(m_hDC, x, y, hIcon); }

  // Returns the pen it replaces (the DC's own black pen at first).
  CPen* SelectObject(CPen* pPen);
  POINT MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL Polyline(const POINT* lpPoints, int nCount);
  void FillSolidRect(const RECT& rect, COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  UINT SetTextAlign(UINT nFlags);
  BOOL TextOut(int x, int y, std::string_view text);
  SIZE GetTextExtent(std::string_view text) const;
  // Describes the next shape to targets that keep shapes as elements.
  void TagNextShape(const ShapeTag& tag);
  bool KeepsShapes() const { return m_pTarget != nullptr && m_pTarget->KeepsShapes(); }

 protected:
  HDC m_hDC = nullptr;
  CDrawTarget* m_pTarget = nullptr;

 private:
  CPen m_defaultPen;
  CPen* m_pPen = &m_defaultPen;
  POINT m_position;
  COLORREF m_textColor = 0;
  UINT m_textAlign = TA_LEFT | TA_TOP;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC();

 private:
  HWND m_hWnd;
  DeviceContext m_context;
};

}  // namespace kestrum::wnd
