// The window layer's basic types and constants: handles, messages,
// notifications, styles and command IDs, named in the manner of the Windows
// API that the calculator's code is written against. The values are this
// layer's own; the styles agree with the dialog template's numbers.
#pragma once

#include <cstdint>

#include "res/resource_types.h"

namespace kestrum::wnd {

using BOOL = int;
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

class Window;
class DeviceContext;
using HWND = Window*;
using HDC = DeviceContext*;
// An icon is a shared resource of the program, never destroyed.
using HICON = const res::IconGroup*;
using HCURSOR = HICON;

struct POINT {
  int x = 0;
  int y = 0;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
};

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const RECT&, const RECT&) = default;
};
using CRect = RECT;

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr unsigned LOWORD(WPARAM w) { return static_cast<unsigned>(w & 0xFFFFu); }
constexpr unsigned HIWORD(WPARAM w) { return static_cast<unsigned>((w >> 16) & 0xFFFFu); }
constexpr LRESULT MAKELRESULT(unsigned low, unsigned high) {
  return static_cast<LRESULT>(MAKEWPARAM(low, high));
}

// Messages.
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_CHANGEUISTATE = 0x0127;
inline constexpr UINT WM_QUERYUISTATE = 0x0129;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_CLICK = 0x00F5;

// Notifications carried by WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EN_CHANGE = 0x0300;

// WM_GETDLGCODE: the keys a control keeps from the dialog manager.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;  // the key asked about

// Check states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Command IDs.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;
inline constexpr int ID_HELP = 0xE146;

// WM_SETICON.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// GetSystemMetrics.
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

// ShowWindow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// Virtual keys the dialog manager answers.
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_APPS = 0x5D;  // the menu key
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F10 = 0x79;

// WM_QUERYUISTATE: the focus cue is hidden until the keyboard moves the
// focus.
inline constexpr DWORD UISF_HIDEFOCUS = 0x1;
// WM_CHANGEUISTATE: wParam's low word clears the state in its high word.
inline constexpr unsigned UIS_CLEAR = 2;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;        // on a child
inline constexpr DWORD WS_TABSTOP = 0x00010000;      // on a child
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // on a top-level window
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;  // on a top-level window
inline constexpr DWORD WS_THICKFRAME = 0x00040000;   // a frame the person can resize
inline constexpr DWORD DS_SETFONT = 0x00000040;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

inline constexpr DWORD BS_TYPEMASK = 0x0000000F;
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr DWORD BS_CHECKBOX = 0x00000002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
inline constexpr DWORD BS_RADIOBUTTON = 0x00000004;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;

inline constexpr DWORD ES_LEFT = 0x00000000;
inline constexpr DWORD ES_AUTOHSCROLL = 0x00000080;

inline constexpr DWORD SS_TYPEMASK = 0x0000001F;
inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD SS_RIGHT = 0x00000002;
inline constexpr DWORD SS_CENTERIMAGE = 0x00000200;

}  // namespace kestrum::wnd
