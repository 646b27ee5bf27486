// The window layer shown in a web page. The host's other half is the
// script web_host.js: it makes one HTML element per control (an input for
// an edit, a check box or radio button with its label, a label element for
// a static, a canvas for a custom control), places each from the layer's
// pixel rectangle and turns the person's keys, clicks and pointer into the
// layer's acts, through the module's exports (web_exports.cpp). This half
// tells the script what changed, through the module's imports. A modal
// loop waits in the script (the module is built so that a call into it can
// pause there and go on later), so DoModal returns when the dialog ends,
// as on the desktop.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "wnd/window_host.h"

namespace kestrum::wnd::web {

class CWebDrawTarget;

class CWebWindowHost final : public CWindowHost {
 public:
  // Becomes the current host for its lifetime.
  CWebWindowHost();
  CWebWindowHost(const CWebWindowHost&) = delete;
  CWebWindowHost& operator=(const CWebWindowHost&) = delete;
  ~CWebWindowHost();

  // Paints the window now, as the script asks once per frame after an
  // invalidation.
  void Paint(HWND hWnd);

  SIZE GetDialogBaseUnits(const res::DialogFontTemplate& font) override;
  int GetSystemMetrics(int nIndex) override;
  void OnDialogCreated(HWND hDlg) override;
  void OnWindowChanged(HWND hWnd, WindowChange change) override;
  void OnDialogDestroyed(HWND hDlg) override;
  void RunModalLoop(HWND hDlg) override;
  void EndModalLoop(HWND hDlg) override;
  void BeginPaint(HWND hWnd, HDC hDC) override;
  void EndPaint(HWND hWnd, HDC hDC) override;
  void EraseIconBackground(HWND, HDC) override {}
  void DrawIcon(HDC, int, int, HICON) override {}
  CDrawTarget* GetDrawTarget(HDC hDC) override;
  void OnChildCreated(HWND hWnd) override;
  void InvalidateWindow(HWND hWnd) override;
  void OnMessageSent(const MSG&) override {}
  void AnnounceStatus(HWND hWnd, const std::string& text) override;

  int TrackPopupMenu(HWND hWnd, const std::vector<MenuItem>& items, int x, int y) override;
  bool SetClipboardText(std::string_view text) override;
  bool CopyWindowImage(HWND hWnd) override;
  bool GetWindowImage(HWND hWnd, std::string& png) override;
  CDrawTarget* BeginImage(HDC hDC, int width, int height, int scale) override;
  bool CopyImage(HDC hDC) override;
  bool GetImagePng(HDC hDC, std::string& png) override;
  void EndImage(HDC hDC) override;
  bool GetSaveFileName(HWND hOwner, const std::string& title, const std::string& defaultName,
                       const std::vector<std::string>& filters, SaveFileChoice& choice) override;
  bool GetOpenFileName(HWND hOwner, const std::string& title,
                       const std::vector<std::string>& filters, std::string& path) override;
  int MessageBox(HWND hOwner, const std::string& text, const std::string& caption,
                 UINT type) override;

 private:
  void CreateElement(HWND hWnd);
  // Shows the window's text by the layer's rule for a text too wide for it.
  void FitText(HWND hWnd);
  void ShowItems(HWND hWnd);
  void PlaceBesideOwner(HWND hDlg);

  CWindowHost* m_previous;
  int m_basePixels = 11;  // the dialog font's size
  int m_lineHeight = 13;
  HWND m_painting = nullptr;  // inside Paint
  HDC m_paintDC = nullptr;
  std::unique_ptr<CWebDrawTarget> m_target;
  // Pictures (CImageDC): their drawing and size, replayed by the script.
  struct Picture {
    std::unique_ptr<CWebDrawTarget> target;
    int width = 0;
    int height = 0;
    int scale = 1;
  };
  std::unordered_map<HDC, std::unique_ptr<Picture>> m_pictures;
};

// The program's entry in the page: the host, then the application object's
// InitInstance through AfxWinMain. Returns when the application ends.
int AfxWebMain();

// The current web host, or null.
CWebWindowHost* CurrentWebHost();

}  // namespace kestrum::wnd::web
