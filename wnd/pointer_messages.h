// The messages of the mouse and of context menus, and the styles of the
// controls a dialog may create at run time beside its template's.
#pragma once

#include "wnd/win_types.h"

namespace kestrum::wnd {

inline constexpr UINT WM_SIZE = 0x0005;
// The dialog shows at other dots per inch (LOWORD(wParam)); see
// user::ChangeDpi.
inline constexpr UINT WM_DPICHANGED = 0x02E0;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;

// A point in an LPARAM: x in the low word, y in the high word, each a
// signed 16-bit value. WM_CONTEXTMENU's point is in the client area of the
// dialog that holds the window (a top-level window's client area stands in
// for the screen).
constexpr LPARAM MAKELPARAM(int x, int y) {
  return static_cast<LPARAM>((static_cast<unsigned>(x) & 0xFFFFu) |
                             ((static_cast<unsigned>(y) & 0xFFFFu) << 16));
}
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>((l >> 16) & 0xFFFF); }

// Multi-line, read-only edits: a list to read, scroll and copy from.
inline constexpr DWORD ES_MULTILINE = 0x00000004;
inline constexpr DWORD ES_READONLY = 0x00000800;
inline constexpr DWORD WS_VSCROLL = 0x00200000;

}  // namespace kestrum::wnd
