#include "wnd/paint_dc.h"

#include "wnd/window_host.h"

namespace kestrum::wnd {

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
  m_context.hWnd = m_hWnd;
  m_hDC = &m_context;
  AfxGetWindowHost().BeginPaint(m_hWnd, m_hDC);
}

CPaintDC::~CPaintDC() { AfxGetWindowHost().EndPaint(m_hWnd, m_hDC); }

}  // namespace kestrum::wnd
