// The layer's list views on the system's own list view control in report
// view: its columns and rows shown from the layer's, and its empty text
// drawn over an empty list, which the system's control does not draw.
#include "wnd/win32/win32_host_state.h"

namespace kestrum::wnd::win32 {
namespace {

// After the system's painting of an empty list, its empty text in the
// middle of the rows' area, below the header.
::LRESULT CALLBACK EmptyTextProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam,
                                 UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hWnd, EmptyTextProc, 0);
  const ::LRESULT result = ::DefSubclassProc(hWnd, message, wParam, lParam);
  CWin32WindowHost::State* state = CurrentState();
  const HWND layer = state ? state->LayerOf(hWnd) : nullptr;
  if (message != WM_PAINT || !layer || !layer->list || !layer->list->rows.empty() ||
      layer->list->emptyText.empty()) {
    return result;
  }
  ::RECT rows = {};
  ::GetClientRect(hWnd, &rows);
  ::RECT header = {};
  const auto headerWindow = reinterpret_cast<::HWND>(::SendMessageW(hWnd, LVM_GETHEADER, 0, 0));
  if (headerWindow && ::GetWindowRect(headerWindow, &header)) {
    rows.top += header.bottom - header.top;
  }
  const ::HDC dc = ::GetDC(hWnd);
  const ::HGDIOBJ font =
      ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageW(hWnd, WM_GETFONT, 0, 0)));
  ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  ::SetBkMode(dc, TRANSPARENT);
  const std::wstring text = FromUtf8(layer->list->emptyText);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rows,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, font);
  ::ReleaseDC(hWnd, dc);
  return result;
}

void SetColumn(::HWND native, int index, const ListViewColumn& column, bool insert) {
  std::wstring heading = FromUtf8(column.heading);
  LVCOLUMNW lvc = {};
  lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  lvc.fmt = (column.format & LVCFMT_RIGHT) ? LVCFMT_RIGHT : LVCFMT_LEFT;
  lvc.cx = column.width;
  lvc.pszText = heading.data();
  ::SendMessageW(native, insert ? LVM_INSERTCOLUMNW : LVM_SETCOLUMNW, static_cast<::WPARAM>(index),
                 reinterpret_cast<::LPARAM>(&lvc));
}

}  // namespace

void PrepareListView(::HWND native) {
  ::SendMessageW(native, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  ::SetWindowSubclass(native, EmptyTextProc, 0, 0);
}

void ShowListItems(HWND hWnd, ::HWND native) {
  if (!hWnd->list) return;
  const ListViewData& list = *hWnd->list;
  ::SendMessageW(native, WM_SETREDRAW, FALSE, 0);
  const auto headerWindow = reinterpret_cast<::HWND>(::SendMessageW(native, LVM_GETHEADER, 0, 0));
  int shownColumns =
      headerWindow ? static_cast<int>(::SendMessageW(headerWindow, HDM_GETITEMCOUNT, 0, 0)) : 0;
  const int columns = static_cast<int>(list.columns.size());
  for (int c = 0; c < columns; ++c) {
    SetColumn(native, c, list.columns[static_cast<std::size_t>(c)], c >= shownColumns);
  }
  while (shownColumns > columns) ::SendMessageW(native, LVM_DELETECOLUMN, --shownColumns, 0);

  // The rows that stay are rewritten in place, so that the list stays
  // scrolled where the person left it.
  const int rows = static_cast<int>(list.rows.size());
  int shownRows = static_cast<int>(::SendMessageW(native, LVM_GETITEMCOUNT, 0, 0));
  while (shownRows > rows) ::SendMessageW(native, LVM_DELETEITEM, --shownRows, 0);
  for (int r = 0; r < rows; ++r) {
    const auto& texts = list.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columns; ++c) {
      std::wstring text = FromUtf8(texts[static_cast<std::size_t>(c)]);
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iItem = r;
      item.iSubItem = c;
      item.pszText = text.data();
      if (c == 0 && r >= shownRows) {
        ::SendMessageW(native, LVM_INSERTITEMW, 0, reinterpret_cast<::LPARAM>(&item));
      } else {
        ::SendMessageW(native, LVM_SETITEMTEXTW, static_cast<::WPARAM>(r),
                       reinterpret_cast<::LPARAM>(&item));
      }
    }
  }
  ShowListSelection(hWnd, native);
  ::SendMessageW(native, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(native, nullptr, TRUE);
}

void ShowListSelection(HWND hWnd, ::HWND native) {
  if (!hWnd->list) return;
  const int selected = hWnd->list->selected;
  const int shown = static_cast<int>(
      ::SendMessageW(native, LVM_GETNEXTITEM, static_cast<::WPARAM>(-1), LVNI_SELECTED));
  if (shown == selected) return;
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Every row cleared (-1), then the one selected, which also takes the
  // focus rectangle and comes into view.
  ::SendMessageW(native, LVM_SETITEMSTATE, static_cast<::WPARAM>(-1),
                 reinterpret_cast<::LPARAM>(&item));
  if (selected < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(native, LVM_SETITEMSTATE, static_cast<::WPARAM>(selected),
                 reinterpret_cast<::LPARAM>(&item));
  ::SendMessageW(native, LVM_ENSUREVISIBLE, static_cast<::WPARAM>(selected), FALSE);
}

}  // namespace kestrum::wnd::win32
