// The window layer shown with Win32 itself. Each of the layer's dialogs is
// also a real dialog, made by the system's dialog manager from the
// program's DIALOGEX resource, with the system's EDIT, BUTTON and STATIC
// controls. What the user does arrives as the system's notifications
// (EN_CHANGE, BN_CLICKED, IDOK, IDCANCEL) and goes to the layer as the
// user's act, through the layer's message maps; what the layer's code
// writes is shown on the real controls, and the system's echo of that
// write is dropped, since the layer has raised its own notification. The
// dialog manager does the keyboard: Tab, arrows, Enter, Esc, selection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wnd/fitted_text.h"
#include "wnd/shell_services.h"
#include "wnd/window.h"
#include "wnd/window_host.h"

namespace kestrum::wnd::win32 {

class CWin32WindowHost final : public CWindowHost {
 public:
  // Becomes the current host for its lifetime.
  CWin32WindowHost();
  CWin32WindowHost(const CWin32WindowHost&) = delete;
  CWin32WindowHost& operator=(const CWin32WindowHost&) = delete;
  ~CWin32WindowHost();

  // The real window that shows a layer window (a Win32 HWND), or null.
  void* NativeWindowOf(HWND hWnd) const;
  // The layer window a real window shows, or null.
  HWND WindowOf(void* nativeWindow) const;
  // How a control's text is shown (wnd/fitted_text.h); none for one whose
  // text the host does not fit.
  std::optional<TextFit> GetTextFit(HWND hWnd) const;

  SIZE GetDialogBaseUnits(const res::DialogFontTemplate& font) override;
  SIZE GetDialogBaseUnitsAt(const res::DialogFontTemplate& font, int dpi) override;
  int GetSystemMetrics(int nIndex) override;
  void OnDialogCreated(HWND hDlg) override;
  void OnWindowChanged(HWND hWnd, WindowChange change) override;
  void OnDialogDestroyed(HWND hDlg) override;
  void RunModalLoop(HWND hDlg) override;
  void EndModalLoop(HWND hDlg) override;
  void BeginPaint(HWND hWnd, HDC hDC) override;
  void EndPaint(HWND hWnd, HDC hDC) override;
  void EraseIconBackground(HWND hWnd, HDC hDC) override;
  void DrawIcon(HDC hDC, int x, int y, HICON hIcon) override;
  // The layer's drawing on the painted window, with GDI.
  CDrawTarget* GetDrawTarget(HDC hDC) override;
  // A control made at run time: the system's own class, or for a custom
  // control a window class whose messages go to the control's CWnd.
  void OnChildCreated(HWND hWnd) override;
  void InvalidateWindow(HWND hWnd) override;
  // The desktop's services, the system's own (win32_shell_services.cpp).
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
  void OnMessageSent(const MSG&) override {}

  struct State;

 private:
  CWindowHost* m_previous;
  std::unique_ptr<State> m_state;
  bool m_comInitialized = false;
};

// The program's entry on Win32: the host, then the application object's
// InitInstance through AfxWinMain.
int AfxWin32Main();

}  // namespace kestrum::wnd::win32
