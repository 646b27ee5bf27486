/*
 * Binds C++ objects to the layer's windows and lets an object answer a window's messages ahead of
 * the class default. SubclassWindow and Detach keep two pointers in step, the object's m_hWnd and
 * the window's attached. A message enters at WindowProc and goes to OnWndMsg, which sends
 * WM_COMMAND through OnCommand and other messages to the message map; what stays unanswered falls
 * to DefWindowProc.
 */
#include "wnd/wnd.h"

#include <cstring>

#include "wnd/child_window.h"
#include "wnd/dialog.h"

namespace kestrum::wnd {

CWnd::~CWnd() { Detach(); }

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The binding is one to one, so a window that already has an object, or an object that already
  // has a window, is refused and neither pointer changes.
  if (!hWnd || hWnd->attached || m_hWnd) return FALSE;
  hWnd->attached = this;
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hWnd = m_hWnd;
  // A temporary from GetDlgItem holds m_hWnd without being the attached object; the comparison
  // keeps its end from unbinding another CWnd.
  if (hWnd && hWnd->attached == this) hWnd->attached = nullptr;
  m_hWnd = nullptr;
  return hWnd;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return wnd::SendMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(const char* lpszString) { wnd::SetWindowText(m_hWnd, lpszString); }

void CWnd::GetWindowText(CString& rString) const { rString = wnd::GetWindowText(m_hWnd); }

int CWnd::GetWindowTextLength() const { return static_cast<int>(SendMessage(WM_GETTEXTLENGTH)); }

CWnd* CWnd::GetDlgItem(int nID) const {
  const HWND hWnd = wnd::GetDlgItem(m_hWnd, nID);
  if (!hWnd) return nullptr;
  if (hWnd->attached) return hWnd->attached;
  // An unbound control gets a CWnd of its own that lives as long as it.
  if (!hWnd->temporary) {
    // Only m_hWnd is set, not attached, so the temporary sees no messages and a later
    // SubclassWindow on the control can still succeed.
    hWnd->temporary = std::make_unique<CWnd>();
    hWnd->temporary->m_hWnd = hWnd;
  }
  return hWnd->temporary.get();
}

int CWnd::GetDlgCtrlID() const { return wnd::GetDlgCtrlID(m_hWnd); }

DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->style : 0; }

BOOL CWnd::IsIconic() const { return wnd::IsIconic(m_hWnd); }

void CWnd::GetClientRect(RECT* lpRect) const { wnd::GetClientRect(m_hWnd, lpRect); }

BOOL CWnd::ShowWindow(int nCmdShow) { return wnd::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight) {
  wnd::MoveWindow(m_hWnd, x, y, nWidth, nHeight);
}

BOOL CWnd::EnableWindow(BOOL bEnable) { return wnd::EnableWindow(m_hWnd, bEnable); }

BOOL CWnd::IsWindowEnabled() const { return wnd::IsWindowEnabled(m_hWnd); }

CWnd* CWnd::SetFocus() {
  const HWND previous = wnd::SetFocus(m_hWnd);
  // Null also when the window that had the focus has no attached CWnd, even if it has a temporary
  // one.
  return previous ? previous->attached : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

void CWnd::Invalidate() { InvalidateRect(m_hWnd); }

void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw ? TRUE : FALSE); }

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, int nID) {
  if (m_hWnd || !pParentWnd || !lpszClassName) return FALSE;
  // Names are matched exactly, case included: "Edit" gives an edit, "edit" a custom control.
  WindowKind kind = WindowKind::Custom;
  if (std::strcmp(lpszClassName, "Button") == 0) kind = WindowKind::Button;
  if (std::strcmp(lpszClassName, "Edit") == 0) kind = WindowKind::Edit;
  if (std::strcmp(lpszClassName, "Static") == 0) kind = WindowKind::Static;
  if (std::strcmp(lpszClassName, "SysListView32") == 0) kind = WindowKind::ListView;
  const HWND hWnd = CreateChildWindow(pParentWnd->m_hWnd, kind, lpszClassName, dwStyle, rect, nID,
                                      lpszWindowName);
  // Binding comes after creation, so messages sent while the control is being created don't reach
  // this object.
  return SubclassWindow(hWnd);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // One DoDataExchange serves both directions; the CDataExchange carries the direction in and the
  // failure out.
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.Failed();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  return DispatchMessageMap(message, 0, 0, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // The control ID travels as a signed 16-bit value.
  const int nID = static_cast<short>(LOWORD(wParam));
  // An ID of -1 arrives as 0xFFFF in the low word and is -1 again here, not 65535; the high word
  // is the notification code.
  return OnCmdMsg(nID, HIWORD(wParam));
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallDefaultProc(m_hWnd, message, wParam, lParam);
}

// Goes straight to the class's procedure, past the message map, so a WM_PAINT handler can call it
// without being entered again.
void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

}  // namespace kestrum::wnd
