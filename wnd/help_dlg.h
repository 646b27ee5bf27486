// CHelpDlg: the help window that F1 and the Help button open, "How to enter a
// plan and read the results". A
// modal dialog from the template IDD_HELP whose one label shows the
// program's help text; Esc or its close box closes it. Part of the layer,
// so that every host shows it as it shows any dialog.
#pragma once

#include <string>
#include <string_view>

#include "wnd/dialog.h"

namespace kestrum::wnd {

// The help text as the window shows it: the lines of a paragraph joined by
// spaces, paragraphs apart by a blank line, and each "- " item on a line of
// its own (the text file wraps its lines as the README does).
std::string HelpWindowText(std::string_view text);

class CHelpDlg : public CDialog {
 public:
  // text is the help text as its file has it.
  explicit CHelpDlg(std::string text, CWnd* pParentWnd = nullptr);
  BOOL OnInitDialog() override;
  // Resized by the person: the text fills the window, its margins kept.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string m_text;
};

}  // namespace kestrum::wnd
