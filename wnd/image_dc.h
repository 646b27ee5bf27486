// CImageDC: a picture the program draws for the clipboard or a file, not a
// window on the screen. It is width x height of the window's pixels, on a
// white ground, in the font of the window it is made for, and holds scale
// times the screen's pixels across and down, so that it stays sharp where
// it is pasted or printed. The host holds the picture while the DC lives.
#pragma once

#include <string>

#include "wnd/paint_dc.h"

namespace kestrum::wnd {

class CImageDC : public CDC {
 public:
  CImageDC(HWND hWnd, int width, int height, int scale);
  ~CImageDC();

  // Whether the host has a picture to draw on (a host that shows nothing
  // has none, and its drawing does nothing).
  BOOL IsReady() const { return m_pTarget != nullptr; }
  // The picture as drawn so far.
  BOOL CopyToClipboard();
  BOOL GetPng(std::string& png);

 private:
  DeviceContext m_context;
};

}  // namespace kestrum::wnd
