// CDC and CPaintDC: drawing on a window, between the host's BeginPaint and
// EndPaint.
#pragma once

#include "wnd/wnd.h"

namespace kestrum::wnd {

class CDC {
 public:
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return wnd::DrawIcon(m_hDC, x, y, hIcon); }

 protected:
  HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  ~CPaintDC();

 private:
  HWND m_hWnd;
  DeviceContext m_context;
};

}  // namespace kestrum::wnd
