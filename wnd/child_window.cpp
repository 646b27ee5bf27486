/*
 * Adds controls to a dialog at run time and turns the pointer acts a host reports into window
 * messages. A move, press or context menu first goes through MouseTarget, which passes it from a
 * static to its parent and shifts the point to match, then out by SendMessage. Creating and
 * invalidating end in a call to the window host.
 */
#include "wnd/child_window.h"

#include <memory>

#include "wnd/pointer_messages.h"
#include "wnd/window_host.h"

namespace kestrum::wnd {
namespace {

// Adds each window's offset up to, but not including, the dialog's: (5, 5) in a control at (100,
// 40) gives (105, 45).
POINT ToDialogClient(HWND hWnd, int x, int y) {
  for (HWND w = hWnd; w && w->kind != WindowKind::Dialog; w = w->parent) {
    x += w->rect.left;
    y += w->rect.top;
  }
  return {x, y};
}

// A plain static lets the mouse through to what lies beneath it.
HWND MouseTarget(HWND hWnd, int& x, int& y) {
  while (hWnd && hWnd->kind == WindowKind::Static && hWnd->parent) {
    x += hWnd->rect.left;
    y += hWnd->rect.top;
    hWnd = hWnd->parent;
  }
  return hWnd;
}

}  // namespace

HWND CreateChildWindow(HWND hParent, WindowKind kind, const char* family, DWORD style,
                       const RECT& rect, int id, const char* text) {
  if (!hParent || hParent->kind != WindowKind::Dialog) return nullptr;
  auto control = std::make_unique<Window>();
  control->kind = kind;
  control->style = style | WS_CHILD;
  control->id = id;
  control->text = text ? text : "";
  control->family = family;
  control->rect = rect;
  control->parent = hParent;
  if (kind == WindowKind::ListView) control->list = std::make_unique<ListViewData>();
  // Taken before the move below empties control; from then on the dialog's children own the
  // window.
  HWND hWnd = control.get();
  hParent->children.push_back(std::move(control));
  AfxGetWindowHost().OnChildCreated(hWnd);
  return hWnd;
}

BOOL MapDialogRect(HWND hDlg, RECT* lpRect) {
  if (!hDlg || !lpRect || !hDlg->dialogTemplate) return FALSE;
  MapDialogRect(GetDialogBaseUnits(hDlg), lpRect);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd) {
  if (!hWnd) return FALSE;
  AfxGetWindowHost().InvalidateWindow(hWnd);
  return TRUE;
}

namespace user {

void MouseMove(HWND hWnd, int x, int y) {
  hWnd = MouseTarget(hWnd, x, y);
  if (hWnd) SendMessage(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void MouseLeave(HWND hWnd) {
  if (hWnd && hWnd->kind != WindowKind::Static) SendMessage(hWnd, WM_MOUSELEAVE);
}

void LeftButtonDown(HWND hWnd, int x, int y) {
  hWnd = MouseTarget(hWnd, x, y);
  // Tested after the redirect, so a press on a static depends on its parent being enabled.
  if (!hWnd || !hWnd->IsEnabled()) return;
  SendMessage(hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
}

void ContextMenu(HWND hWnd, int x, int y) {
  hWnd = MouseTarget(hWnd, x, y);
  if (!hWnd) return;
  // Unlike the messages above, this one carries a point in the dialog's client area.
  const POINT p = ToDialogClient(hWnd, x, y);
  SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(p.x, p.y));
}

}  // namespace user

}  // namespace kestrum::wnd
