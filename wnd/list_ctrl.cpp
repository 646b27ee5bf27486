/*
 * Keeps a report list's columns, rows and single selected row in the window's ListViewData, which
 * the control looks up afresh through ListOf on each call. Edits change that data first and then
 * tell the host, so the host finds the new state when it is called. Each row holds one cell per
 * column, and the selected index follows its row as others come and go; -1 means no selection.
 */
#include "wnd/list_ctrl.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "wnd/window_host.h"

namespace kestrum::wnd {
namespace {

// Null for a missing window or one of another kind, which is how the methods below come to fail
// quietly with FALSE, -1, 0 or an empty text.
ListViewData* ListOf(HWND hWnd) {
  return hWnd && hWnd->kind == WindowKind::ListView ? hWnd->list.get() : nullptr;
}

// Tells the host, or keeps it for the end of SetRedraw(FALSE).
void ItemsChanged(HWND hWnd) {
  // Callers must have checked the window with ListOf, as the list is dereferenced here untested.
  // With redraw off, any number of edits leave just one flag set.
  ListViewData& list = *hWnd->list;
  if (!list.redraw) {
    list.changedWhileHidden = true;
    return;
  }
  AfxGetWindowHost().OnWindowChanged(hWnd, WindowChange::Items);
}

// The selected row is shown as the host shows the rest of the list.
void SelectionChanged(HWND hWnd) {
  // Sent even while redraw is off, unlike a change of items.
  AfxGetWindowHost().OnWindowChanged(hWnd, WindowChange::Selection);
}

bool ValidColumn(const ListViewData& list, int nCol) {
  return nCol >= 0 && nCol < static_cast<int>(list.columns.size());
}

bool ValidCell(const ListViewData& list, int nItem, int nSubItem) {
  return nItem >= 0 && nItem < static_cast<int>(list.rows.size()) && ValidColumn(list, nSubItem);
}

}  // namespace

int CListCtrl::InsertColumn(int nCol, const char* lpszHeading, int nFormat, int nWidth) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || nCol < 0) return -1;
  // A position past the end appends: 9 in a list of three columns inserts at 3, and 3 is returned.
  const auto at = std::min(static_cast<std::size_t>(nCol), list->columns.size());
  list->columns.insert(list->columns.begin() + static_cast<std::ptrdiff_t>(at),
                       {lpszHeading ? lpszHeading : "", nFormat, nWidth < 0 ? 0 : nWidth});
  // Existing rows get an empty cell at the same place, so that cell indexes go on matching column
  // indexes.
  for (auto& row : list->rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), "");
  ItemsChanged(m_hWnd);
  return static_cast<int>(at);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || !ValidColumn(*list, nCol)) return FALSE;
  const auto at = static_cast<std::ptrdiff_t>(nCol);
  list->columns.erase(list->columns.begin() + at);
  // The cells go with their column; otherwise later texts would stand under the wrong headings.
  for (auto& row : list->rows) row.erase(row.begin() + at);
  ItemsChanged(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::SetColumnHeading(int nCol, const char* lpszHeading) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || !ValidColumn(*list, nCol)) return FALSE;
  const std::string heading = lpszHeading ? lpszHeading : "";
  // An unchanged heading counts as success but spares the host a notice.
  if (list->columns[static_cast<std::size_t>(nCol)].heading == heading) return TRUE;
  list->columns[static_cast<std::size_t>(nCol)].heading = heading;
  ItemsChanged(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int nWidth) {
  ListViewData* list = ListOf(m_hWnd);
  // A negative width is refused here, whereas InsertColumn takes it as 0.
  if (!list || !ValidColumn(*list, nCol) || nWidth < 0) return FALSE;
  list->columns[static_cast<std::size_t>(nCol)].width = nWidth;
  ItemsChanged(m_hWnd);
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  const ListViewData* list = ListOf(m_hWnd);
  return list ? static_cast<int>(list->columns.size()) : 0;
}

std::string CListCtrl::GetColumnHeading(int nCol) const {
  const ListViewData* list = ListOf(m_hWnd);
  return list && ValidColumn(*list, nCol) ? list->columns[static_cast<std::size_t>(nCol)].heading
                                          : std::string();
}

int CListCtrl::GetColumnWidth(int nCol) const {
  const ListViewData* list = ListOf(m_hWnd);
  return list && ValidColumn(*list, nCol) ? list->columns[static_cast<std::size_t>(nCol)].width : 0;
}

int CListCtrl::GetColumnFormat(int nCol) const {
  const ListViewData* list = ListOf(m_hWnd);
  return list && ValidColumn(*list, nCol) ? list->columns[static_cast<std::size_t>(nCol)].format
                                          : LVCFMT_LEFT;
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem) {
  ListViewData* list = ListOf(m_hWnd);
  // Without a column there is no cell to hold the item's text.
  if (!list || nItem < 0 || list->columns.empty()) return -1;
  const auto at = std::min(static_cast<std::size_t>(nItem), list->rows.size());
  // The row starts with a cell for every column, which lets SetItemText check an index against the
  // columns alone.
  std::vector<std::string> row(list->columns.size());
  row[0] = lpszItem ? lpszItem : "";
  // With row 1 selected, inserting at 1 moves the selection to 2, and inserting at 2 leaves it. No
  // selection, -1, is below every position and so stays.
  list->rows.insert(list->rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  // The selected row stays selected where it moved to.
  if (list->selected >= static_cast<int>(at)) ++list->selected;
  ItemsChanged(m_hWnd);
  return static_cast<int>(at);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || !ValidCell(*list, nItem, nSubItem)) return FALSE;
  list->rows[static_cast<std::size_t>(nItem)][static_cast<std::size_t>(nSubItem)] =
      lpszText ? lpszText : "";
  ItemsChanged(m_hWnd);
  return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const {
  const ListViewData* list = ListOf(m_hWnd);
  if (!list || !ValidCell(*list, nItem, nSubItem)) return {};
  return list->rows[static_cast<std::size_t>(nItem)][static_cast<std::size_t>(nSubItem)];
}

int CListCtrl::GetItemCount() const {
  const ListViewData* list = ListOf(m_hWnd);
  return list ? static_cast<int>(list->rows.size()) : 0;
}

BOOL CListCtrl::DeleteItem(int nItem) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || nItem < 0 || nItem >= static_cast<int>(list->rows.size())) return FALSE;
  list->rows.erase(list->rows.begin() + nItem);
  // Deleting the selected row clears the selection instead of passing it to a neighbour. Deleting
  // row 1 while row 3 is selected makes it 2, the same row under its new index. The host hears of
  // either through the one change of items.
  if (list->selected == nItem) {
    list->selected = -1;
  } else if (list->selected > nItem) {
    --list->selected;
  }
  ItemsChanged(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  ListViewData* list = ListOf(m_hWnd);
  if (!list) return FALSE;
  // An already empty list succeeds without a notice to the host.
  if (list->rows.empty()) return TRUE;
  list->rows.clear();
  list->selected = -1;
  ItemsChanged(m_hWnd);
  return TRUE;
}

// Only a search for the selected row is answered. It looks strictly after nItem, so -1 starts from
// the top: with row 2 selected, -1 gives 2, and going on from 2 gives -1, which ends a caller's
// loop.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  const ListViewData* list = ListOf(m_hWnd);
  if (!list || (nFlags & LVNI_SELECTED) == 0) return -1;
  return list->selected > nItem ? list->selected : -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list || nItem < 0 || nItem >= static_cast<int>(list->rows.size())) return FALSE;
  // Selection is the only state kept, so a mask without it succeeds and changes nothing.
  if ((nMask & LVIS_SELECTED) == 0) return TRUE;
  // Selecting a row replaces the earlier selection. Clearing the state on a row that isn't
  // selected leaves the selection where it is: with row 2 selected, clearing row 0 keeps 2.
  const int selected =
      (nState & LVIS_SELECTED) != 0 ? nItem : (list->selected == nItem ? -1 : list->selected);
  if (selected == list->selected) return TRUE;
  list->selected = selected;
  SelectionChanged(m_hWnd);
  return TRUE;
}

void CListCtrl::SetEmptyText(const char* lpszText) {
  ListViewData* list = ListOf(m_hWnd);
  if (!list) return;
  // A null text clears it, and the host is told even if the text is the same.
  list->emptyText = lpszText ? lpszText : "";
  ItemsChanged(m_hWnd);
}

std::string CListCtrl::GetEmptyText() const {
  const ListViewData* list = ListOf(m_hWnd);
  return list ? list->emptyText : std::string();
}

}  // namespace kestrum::wnd
