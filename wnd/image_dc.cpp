/*
 * Ties a host's picture to the lifetime of a device context; without a target, copying and export
 * return FALSE.
 */
#include "wnd/image_dc.h"

#include "wnd/window_host.h"

namespace kestrum::wnd {

CImageDC::CImageDC(HWND hWnd, int width, int height, int scale) {
  m_context.hWnd = hWnd;
  m_hDC = &m_context;
  if (hWnd && width > 0 && height > 0 && scale > 0) {
    m_pTarget = AfxGetWindowHost().BeginImage(m_hDC, width, height, scale);
  }
}

CImageDC::~CImageDC() {
  // Ends only a picture that BeginImage really gave.
  if (m_pTarget) AfxGetWindowHost().EndImage(m_hDC);
}

BOOL CImageDC::CopyToClipboard() {
  return m_pTarget && AfxGetWindowHost().CopyImage(m_hDC) ? TRUE : FALSE;
}

BOOL CImageDC::GetPng(std::string& png) {
  return m_pTarget && AfxGetWindowHost().GetImagePng(m_hDC, png) ? TRUE : FALSE;
}

}  // namespace kestrum::wnd
