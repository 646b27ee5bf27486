/*
 * Passes a program's requests of the desktop to the current window host and turns the answers into
 * the results callers expect. A menu gathers its items here, and the host sees them only when the
 * menu is tracked.
 */
#include "wnd/shell_services.h"

#include "wnd/window_host.h"

namespace kestrum::wnd {

BOOL CMenu::CreatePopupMenu() {
  m_items.clear();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, int nIDNewItem, const char* lpszNewItem) {
  // A null text, as a separator has, is kept as an empty string, since a std::string cannot be
  // built from null.
  m_items.push_back({nFlags, nIDNewItem, lpszNewItem ? lpszNewItem : ""});
  return TRUE;
}

int CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd) {
  if (!pWnd || !pWnd->m_hWnd) return 0;
  const int chosen = AfxGetWindowHost().TrackPopupMenu(pWnd->m_hWnd, m_items, x, y);
  // This flag wins over notifying: the ID goes back and no WM_COMMAND is sent.
  if (nFlags & TPM_RETURNCMD) return chosen;
  if (chosen != 0 && !(nFlags & TPM_NONOTIFY)) {
    pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(chosen), 0), 0);
  }
  // Here the result is only 1 or 0: choosing item 40 returns 1.
  return chosen != 0;
}

BOOL SetClipboardText(std::string_view text) {
  return AfxGetWindowHost().SetClipboardText(text) ? TRUE : FALSE;
}

BOOL CopyWindowImage(HWND hWnd) {
  return hWnd && AfxGetWindowHost().CopyWindowImage(hWnd) ? TRUE : FALSE;
}

BOOL GetWindowImage(HWND hWnd, std::string& png) {
  return hWnd && AfxGetWindowHost().GetWindowImage(hWnd, png) ? TRUE : FALSE;
}

BOOL GetSaveFileName(HWND hOwner, const std::string& title, const std::string& defaultName,
                     const std::vector<std::string>& filters, SaveFileChoice& choice) {
  // Cleared first, so nothing from an earlier call remains.
  choice = {};
  if (!AfxGetWindowHost().GetSaveFileName(hOwner, title, defaultName, filters, choice))
    return FALSE;
  // With two filters, -1 or 2 becomes 0; with no filters every index does.
  if (choice.filter < 0 || choice.filter >= static_cast<int>(filters.size())) choice.filter = 0;
  return TRUE;
}

BOOL GetOpenFileName(HWND hOwner, const std::string& title, const std::vector<std::string>& filters,
                     std::string& path) {
  return AfxGetWindowHost().GetOpenFileName(hOwner, title, filters, path) ? TRUE : FALSE;
}

int MessageBox(HWND hOwner, const std::string& text, const std::string& caption, UINT type) {
  return AfxGetWindowHost().MessageBox(hOwner, text, caption, type);
}

}  // namespace kestrum::wnd
