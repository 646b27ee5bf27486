// CListCtrl: a list of rows in columns under a header, as a list view in
// report view shows it: a heading, a width and an alignment per column, a
// text per cell. The layer holds the columns and the rows (Window::list);
// hosts show them with their platform's own list control, the header
// staying in place as the rows scroll, and show the list's empty text while
// it has no rows. Changes made between SetRedraw(FALSE) and SetRedraw(TRUE)
// reach the host once, at the end.
#pragma once

#include <string>

#include "wnd/wnd.h"

namespace kestrum::wnd {

// Column formats.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;

// Styles of a list view: report view, one row selected at a time, a header
// that does not sort.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// GetNextItem's flag and SetItemState's state: the row is selected.
inline constexpr int LVNI_SELECTED = 0x0002;
inline constexpr UINT LVIS_SELECTED = 0x0002;

// What a list view tells its parent when the person's click or key has
// changed its selection, as WM_COMMAND's notification code (the layer
// sends its controls' news so; ON_CONTROL takes it).
inline constexpr UINT LVN_ITEMCHANGED = 0x0101;

// The window class CWnd::Create takes for a list view.
inline constexpr char WC_LISTVIEW[] = "SysListView32";

class CListCtrl : public CWnd {
 public:
  // Inserts a column before nCol (at the end when nCol is the count);
  // nWidth in pixels. Returns its index, -1 on failure.
  int InsertColumn(int nCol, const char* lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
  // Deletes column nCol with its texts; FALSE when there is none.
  BOOL DeleteColumn(int nCol);
  BOOL SetColumnHeading(int nCol, const char* lpszHeading);
  BOOL SetColumnWidth(int nCol, int nWidth);
  int GetColumnCount() const;
  std::string GetColumnHeading(int nCol) const;
  int GetColumnWidth(int nCol) const;
  int GetColumnFormat(int nCol) const;

  // Inserts a row before nItem with the text of its first column, the
  // others empty. Returns its index, -1 on failure.
  int InsertItem(int nItem, const char* lpszItem);
  BOOL SetItemText(int nItem, int nSubItem, const char* lpszText);
  std::string GetItemText(int nItem, int nSubItem) const;
  int GetItemCount() const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();

  // With LVNI_SELECTED, the first selected row after nItem (-1: from the
  // start), or -1 when none is; the list holds at most one.
  int GetNextItem(int nItem, int nFlags) const;
  // Selects the row (LVIS_SELECTED in both) or clears it (the state 0): the
  // program's own choice, which notifies no one.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);

  // What the list shows while it has no rows.
  void SetEmptyText(const char* lpszText);
  std::string GetEmptyText() const;
};

}  // namespace kestrum::wnd
