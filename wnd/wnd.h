// CWnd: a C++ object bound to one of the layer's windows. It sees the
// window's messages first, through its message map, and offers the window
// functions as members.
#pragma once

#include "wnd/cmd_target.h"
#include "wnd/cstring.h"
#include "wnd/window.h"

namespace kestrum::wnd {

class CDataExchange;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Binds the object to a window that has none; false when it cannot.
  BOOL SubclassWindow(HWND hWnd);
  BOOL Attach(HWND hWnd) { return SubclassWindow(hWnd); }
  HWND Detach();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetWindowText(const char* lpszString);
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  DWORD GetStyle() const;
  BOOL IsIconic() const;
  void GetClientRect(RECT* lpRect) const;
  BOOL ShowWindow(int nCmdShow);
  void MoveWindow(int x, int y, int nWidth, int nHeight);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  void Invalidate();
  // FALSE holds back what the host shows of the window's changes; TRUE
  // shows them, once.
  void SetRedraw(BOOL bRedraw = TRUE);

  // Creates a control of the parent dialog at run time (rect in its client
  // area's pixels) and binds this object to it. The class is "Button",
  // "Edit" or "Static", or any other name for a custom control.
  BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
              const RECT& rect, CWnd* pParentWnd, int nID);

  // Exchanges data between the window and the object's members.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // The window's messages: the map first, then the window class's default.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* pDX);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's default painting.
  void OnPaint();
};

}  // namespace kestrum::wnd
