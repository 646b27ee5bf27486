// What a program asks of the desktop beyond its own windows: a popup menu,
// the clipboard, an image of a window, the file dialogs for saving and
// opening, and a message box. Each goes to the current host; a host that shows nothing
// chooses no menu item, keeps no clipboard and saves nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wnd/wnd.h"

namespace kestrum::wnd {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONWARNING = 0x0030;

// A menu item's text is UTF-8, so that it may hold an ellipsis.
struct MenuItem {
  UINT flags = MF_STRING;
  int id = 0;
  std::string text;
};

class CMenu {
 public:
  BOOL CreatePopupMenu();
  BOOL AppendMenu(UINT nFlags, int nIDNewItem = 0, const char* lpszNewItem = nullptr);
  // Shows the menu at (x, y) of the client area of pWnd's dialog. With
  // TPM_RETURNCMD it returns the chosen item's ID, 0 for none; otherwise
  // the choice goes to pWnd as a WM_COMMAND.
  int TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd);
  const std::vector<MenuItem>& Items() const { return m_items; }

 private:
  std::vector<MenuItem> m_items;
};

// Puts a text on the clipboard; lines end with "\n" and the host writes
// them as its platform's clipboard expects.
BOOL SetClipboardText(std::string_view text);
// The window as it is painted now, as a picture on the clipboard, or as the
// bytes of a PNG file (for the program to save as it saves any file).
BOOL CopyWindowImage(HWND hWnd);
BOOL GetWindowImage(HWND hWnd, std::string& png);
// What the person chose to save as: the name, and which of the filters
// (its index) the dialog showed when they chose it; 0 when the dialog has
// no choice of types.
struct SaveFileChoice {
  std::string path;
  int filter = 0;
};
// Asks for the name of a file to save, starting from defaultName; each
// filter reads "Description (*.ext)". False when the user cancels.
BOOL GetSaveFileName(HWND hOwner, const std::string& title, const std::string& defaultName,
                     const std::vector<std::string>& filters, SaveFileChoice& choice);
// Asks for an existing file to open; each filter reads as for saving. The
// name is UTF-8. False when the user cancels.
BOOL GetOpenFileName(HWND hOwner, const std::string& title, const std::vector<std::string>& filters,
                     std::string& path);
int MessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT type);

}  // namespace kestrum::wnd
