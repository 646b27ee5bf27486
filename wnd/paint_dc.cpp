/*
 * Pen, position, text colour and alignment live in the DC and go to the draw target with each
 * call, so a change affects only later drawing.
 */
#include "wnd/paint_dc.h"

#include "wnd/window_host.h"

namespace kestrum::wnd {

// Null brings back the DC's own pen. The DC keeps only the pointer, so a pen must outlive its
// selection.
CPen* CDC::SelectObject(CPen* pPen) {
  CPen* previous = m_pPen;
  m_pPen = pPen ? pPen : &m_defaultPen;
  return previous;
}

POINT CDC::MoveTo(int x, int y) {
  const POINT previous = m_position;
  m_position = {x, y};
  return previous;
}

// The end becomes the new position: from (0,0), LineTo(5,0) then LineTo(5,5) draws two joined
// lines.
BOOL CDC::LineTo(int x, int y) {
  const POINT points[2] = {m_position, {x, y}};
  m_position = {x, y};
  return Polyline(points, 2);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
  if (!lpPoints || nCount < 2) return FALSE;
  if (m_pTarget) m_pTarget->Polyline(lpPoints, nCount, m_pPen->Logical());
  return TRUE;
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
  if (m_pTarget) m_pTarget->FillRect(rect, color);
}

COLORREF CDC::SetTextColor(COLORREF color) {
  const COLORREF previous = m_textColor;
  m_textColor = color;
  return previous;
}

UINT CDC::SetTextAlign(UINT nFlags) {
  const UINT previous = m_textAlign;
  m_textAlign = nFlags;
  return previous;
}

BOOL CDC::TextOut(int x, int y, std::string_view text) {
  if (m_pTarget) m_pTarget->TextOut(x, y, text, m_textColor, m_textAlign);
  return TRUE;
}

SIZE CDC::GetTextExtent(std::string_view text) const {
  return m_pTarget ? m_pTarget->GetTextExtent(text) : SIZE{};
}

void CDC::TagNextShape(const ShapeTag& tag) {
  if (m_pTarget) m_pTarget->TagNextShape(tag);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
  m_context.hWnd = m_hWnd;
  // The handle points into this object, so it must not be used after the CPaintDC is gone.
  m_hDC = &m_context;
  AfxGetWindowHost().BeginPaint(m_hWnd, m_hDC);
  m_pTarget = AfxGetWindowHost().GetDrawTarget(m_hDC);
}

CPaintDC::~CPaintDC() { AfxGetWindowHost().EndPaint(m_hWnd, m_hDC); }

}  // namespace kestrum::wnd
