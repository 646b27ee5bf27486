/*
 * Shows the help text in a dialog with a single label. The constructor keeps the raw text,
 * OnInitDialog reflows it through HelpWindowText once the label exists, and WindowProc stretches
 * the label whenever the window's size changes.
 */
#include "wnd/help_dlg.h"

#include <algorithm>
#include <utility>

#include "res/resource.h"
#include "res/resource_data.h"
#include "wnd/pointer_messages.h"
#include "wnd/win_app.h"
#include "wnd/window.h"

namespace kestrum::wnd {

// Works line by line, choosing the separator only when the next line with text arrives, so the
// result never ends in a separator. "A", "b", an empty line, "- c", "  d" give "A b", a blank
// line, then "- c d".
std::string HelpWindowText(std::string_view text) {
  std::string shown;
  bool paragraphEnded = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      // Blank lines before the first text are dropped, and several in a row count as one.
      paragraphEnded = !shown.empty();
      continue;
    }
    const bool continued = first > 0;  // an item's indented second line
    line.remove_prefix(first);
    if (!shown.empty()) {
      if (paragraphEnded) {
        shown += "\n\n";
      } else if (line.substr(0, 2) == "- " && !continued) {
        shown += '\n';
      } else {
        shown += ' ';
      }
    }
    shown += line;
    paragraphEnded = false;
  }
  return shown;
}

CHelpDlg::CHelpDlg(std::string text, CWnd* pParentWnd)
    : CDialog(IDD_HELP, pParentWnd), m_text(std::move(text)) {}

LRESULT CHelpDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && m_hWnd) {
    if (const HWND text = wnd::GetDlgItem(m_hWnd, IDC_HELP_TEXT)) {
      // The template's margin, as wide on every side as at its left and top.
      const int x = text->rect.left, y = text->rect.top;
      // The label's corner stays put, so its left and top serve as the margins at every size: at
      // (10, 8) in a 300 by 200 client area it becomes 280 by 184. A window smaller than its
      // margins gives zero, not a negative size.
      wnd::MoveWindow(text, x, y, std::max(0, GET_X_LPARAM(lParam) - 2 * x),
                      std::max(0, GET_Y_LPARAM(lParam) - 2 * y));
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CHelpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The program's icon, in its caption and its taskbar button.
  const HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIcon(IDR_MAINFRAME);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  wnd::SetWindowText(wnd::GetDlgItem(m_hWnd, IDC_HELP_TEXT), HelpWindowText(m_text).c_str());
  return TRUE;
}

}  // namespace kestrum::wnd
