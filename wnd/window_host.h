// The platform beneath the window layer. The layer holds every window's
// state and routes every message itself; a host only shows that state (or
// not: the headless host shows nothing), runs the modal loop and measures
// the dialog font. One host is current at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wnd/win_types.h"

namespace kestrum::wnd {

class CDrawTarget;
struct MenuItem;
struct SaveFileChoice;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What changed in a window's state, for the host to show.
enum class WindowChange {
  Text,         // the window's text (caption, edit, label, button)
  Check,        // a button's check state
  Enabled,      // WS_DISABLED
  Shown,        // visibility or the minimized state
  Focus,        // the window gained the keyboard focus
  Selection,    // an edit's selection (selStart, selEnd)
  UiState,      // a dialog's uiState: whether the focus cue shows
  Icon,         // a dialog's big or small icon
  Geometry,     // the window's rectangle
  Description,  // what a screen reader is told the window shows
  Refusal,      // an edit's refusal mark (refusalNote)
  Items,        // a list view's columns, rows or empty text
  TabStop       // whether the control is a tab stop (WS_TABSTOP)
};

class CWindowHost {
 public:
  // The dialog font's base units, in pixels: the average character width
  // across, the character height down. One dialog unit is a quarter of the
  // first and an eighth of the second.
  virtual SIZE GetDialogBaseUnits(const res::DialogFontTemplate& font) = 0;
  // The same at the given dots per inch, for a dialog moved to a monitor
  // of another scale; a host whose dialogs never change scale has one.
  virtual SIZE GetDialogBaseUnitsAt(const res::DialogFontTemplate& font, int /*dpi*/) {
    return GetDialogBaseUnits(font);
  }
  virtual int GetSystemMetrics(int nIndex) = 0;

  // The dialog and all its controls exist; they are not yet shown.
  virtual void OnDialogCreated(HWND hDlg) = 0;
  virtual void OnWindowChanged(HWND hWnd, WindowChange change) = 0;
  // Called before the dialog's windows are freed.
  virtual void OnDialogDestroyed(HWND hDlg) = 0;

  // Runs until EndModalLoop is called for the dialog.
  virtual void RunModalLoop(HWND hDlg) = 0;
  virtual void EndModalLoop(HWND hDlg) = 0;

  // Painting, for the windows whose painting the layer's code asks for.
  virtual void BeginPaint(HWND hWnd, HDC hDC) = 0;
  virtual void EndPaint(HWND hWnd, HDC hDC) = 0;
  virtual void EraseIconBackground(HWND hWnd, HDC hDC) = 0;
  virtual void DrawIcon(HDC hDC, int x, int y, HICON hIcon) = 0;
  // What a DC between BeginPaint and EndPaint draws on; null for a host
  // that shows nothing, whose DCs then draw nothing.
  virtual CDrawTarget* GetDrawTarget(HDC) { return nullptr; }

  // Pictures (CImageDC): the target a picture of the window's font is
  // drawn on, width x height of the window's pixels at scale times the
  // screen's, white at first; then that picture on the clipboard or as
  // PNG bytes; EndImage lets it go. A host that shows nothing has none.
  virtual CDrawTarget* BeginImage(HDC, int /*width*/, int /*height*/, int /*scale*/) {
    return nullptr;
  }
  virtual bool CopyImage(HDC) { return false; }
  virtual bool GetImagePng(HDC, std::string&) { return false; }
  virtual void EndImage(HDC) {}

  // A control created after the dialog was shown to the host.
  virtual void OnChildCreated(HWND) {}
  // The window's look changed in a way only its painting shows.
  virtual void InvalidateWindow(HWND) {}

  // The desktop's services (shell_services.h). A host that shows nothing
  // chooses nothing, keeps no clipboard and saves nothing.
  virtual int TrackPopupMenu(HWND, const std::vector<MenuItem>&, int, int) { return 0; }
  virtual bool SetClipboardText(std::string_view) { return false; }
  virtual bool CopyWindowImage(HWND) { return false; }
  virtual bool GetWindowImage(HWND, std::string&) { return false; }
  virtual bool GetSaveFileName(HWND, const std::string&, const std::string&,
                               const std::vector<std::string>&, SaveFileChoice&) {
    return false;
  }
  virtual bool GetOpenFileName(HWND, const std::string&, const std::vector<std::string>&,
                               std::string&) {
    return false;
  }
  virtual int MessageBox(HWND, const std::string&, const std::string&, UINT) { return IDOK; }

  // A status line for screen readers (AnnounceStatus); none by default.
  virtual void AnnounceStatus(HWND, const std::string&) {}

  // Sees every message sent, before it is delivered.
  virtual void OnMessageSent(const MSG& msg) = 0;

 protected:
  ~CWindowHost() = default;
};

// The current host; the layer starts with a headless one of its own.
CWindowHost& AfxGetWindowHost();
// Makes the host current and returns the one it replaces.
CWindowHost* AfxSetWindowHost(CWindowHost* pHost);

}  // namespace kestrum::wnd
