// Controls a dialog creates at run time, after those of its template, as
// CreateWindowEx makes a dialog's child: a standard control, or a custom
// one whose messages (paint, mouse, context menu) its CWnd's message map
// answers. The mouse acts a host reports land here too.
#pragma once

#include "wnd/window.h"

namespace kestrum::wnd {

// Appends the control to the dialog's children, last in the z-order and
// the tab order; rect is in pixels of the dialog's client area. The host
// shows it at once. Null when there is no dialog.
HWND CreateChildWindow(HWND hParent, WindowKind kind, const char* family, DWORD style,
                       const RECT& rect, int id, const char* text);

// Dialog units to pixels in the dialog's own font.
BOOL MapDialogRect(HWND hDlg, RECT* lpRect);

// Asks the host to paint the window again, soon.
BOOL InvalidateRect(HWND hWnd);

namespace user {
// The pointer moved over the window, or left it, at (x, y) of its client
// area. A click of the left button there. A static control without a
// notify style is transparent to the mouse, as on Windows: its parent
// gets the act, at the point in its own client area.
void MouseMove(HWND hWnd, int x, int y);
void MouseLeave(HWND hWnd);
void LeftButtonDown(HWND hWnd, int x, int y);
// The context menu key or a right click, at (x, y) of the window's client
// area: WM_CONTEXTMENU to the window, which passes it to its parent unless
// it answers it itself.
void ContextMenu(HWND hWnd, int x, int y);
}  // namespace user

}  // namespace kestrum::wnd
