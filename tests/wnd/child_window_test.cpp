// Controls created at run time beside the template's, and the mouse: a
// custom control answers its own messages, a plain static lets a click
// through to the dialog beneath it, a context menu nobody answers goes up.
#include "wnd/child_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wnd/test_dialog.h"
#include "wnd/headless_host.h"
#include "wnd/pointer_messages.h"

namespace kestrum::wnd::testing {
namespace {

// Gives the signed client coordinates packed in an LPARAM as "x,y", so a whole message can be
// compared as one string such as "down 7,8".
std::string Point(LPARAM l) {
  return std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l));
}

// Its handlers log and return 0, which ends the message here: a left click on this control leaves
// no entry in the dialog's own list.
class CLoggingControl : public CWnd {
 public:
  std::vector<std::string> log;
  LRESULT OnMouseMove(WPARAM, LPARAM l) {
    log.push_back("move " + Point(l));
    return 0;
  }
  LRESULT OnLeftButtonDown(WPARAM, LPARAM l) {
    log.push_back("down " + Point(l));
    return 0;
  }
  LRESULT OnMouseLeave(WPARAM, LPARAM) {
    log.push_back("leave");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// WM_CONTEXTMENU has no entry, and the second test depends on that: the menu request has to go on
// up to the dialog.
BEGIN_MESSAGE_MAP(CLoggingControl, CWnd)
ON_MESSAGE(WM_MOUSEMOVE, &CLoggingControl::OnMouseMove)
ON_MESSAGE(WM_LBUTTONDOWN, &CLoggingControl::OnLeftButtonDown)
ON_MESSAGE(WM_MOUSELEAVE, &CLoggingControl::OnMouseLeave)
END_MESSAGE_MAP()

class CMouseDlg : public CTestDlg {
 public:
  CLoggingControl m_custom;
  CButton m_created;
  std::vector<std::string> mouse;

 protected:
  // The template's controls exist by the time this runs, so the two created here follow them in
  // the child list, 300 before 301.
  BOOL OnInitDialog() override {
    CTestDlg::OnInitDialog();
    // These rectangles are pixels relative to the dialog and are not scaled as the template's
    // dialog units are. Without WS_TABSTOP this control is no tab stop.
    m_custom.Create("KestrumTestControl", "", WS_VISIBLE, {10, 100, 60, 140}, this, 300);
    m_created.Create("Button", "late", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                     {70, 100, 120, 112}, this, 301);
    return TRUE;
  }
  LRESULT OnLeftButtonDown(WPARAM, LPARAM l) {
    mouse.push_back("dialog down " + Point(l));
    return 0;
  }
  // WPARAM names the window the menu was asked for, so the id logged is the child's although the
  // dialog answers.
  LRESULT OnContextMenu(WPARAM w, LPARAM l) {
    mouse.push_back("menu " + std::to_string(wnd::GetDlgCtrlID(reinterpret_cast<HWND>(w))) +
                    " at " + Point(l));
    return 0;
  }
  void OnCreated() { mouse.push_back("created clicked"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMouseDlg, CTestDlg)
ON_MESSAGE(WM_LBUTTONDOWN, &CMouseDlg::OnLeftButtonDown)
ON_MESSAGE(WM_CONTEXTMENU, &CMouseDlg::OnContextMenu)
ON_BN_CLICKED(301, &CMouseDlg::OnCreated)
END_MESSAGE_MAP()

TEST(ChildWindow, CreatedControlsComeLastAndAnswerAsTemplateOnes) {
  CHeadlessHost host;
  CMouseDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    // The count is asserted before the list is indexed below. A failed ASSERT leaves only this
    // lambda, so the Escape at its end is then not sent.
    ASSERT_EQ(hDlg->children.size(), std::size(kTestItems) + 2);
    const HWND custom = GetDlgItem(hDlg, 300);
    const HWND created = GetDlgItem(hDlg, 301);
    ASSERT_EQ(hDlg->children[std::size(kTestItems)].get(), custom);
    EXPECT_EQ(custom->kind, WindowKind::Custom);
    EXPECT_EQ(custom->attached, &dlg.m_custom);
    EXPECT_EQ(created->rect, (RECT{70, 100, 120, 112}));
    // The created check box is the last tab stop, then the first again.
    EXPECT_EQ(GetNextDlgTabItem(hDlg, created, FALSE), GetDlgItem(hDlg, kIdEditA));
    // One click must do two things: toggle the automatic check box and notify the dialog through
    // its BN_CLICKED entry.
    user::Click(created);
    EXPECT_EQ(created->checkState, BST_CHECKED);
    EXPECT_EQ(dlg.mouse, std::vector<std::string>{"created clicked"});
    user::PressKey(hDlg, VK_ESCAPE);
  });
  dlg.DoModal();
}

TEST(ChildWindow, MouseGoesToTheControlOrThroughAStatic) {
  CHeadlessHost host;
  CMouseDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    const HWND custom = GetDlgItem(hDlg, 300);
    user::MouseMove(custom, 5, 6);
    user::LeftButtonDown(custom, 7, 8);
    user::MouseLeave(custom);
    EXPECT_EQ(dlg.m_custom.log, (std::vector<std::string>{"move 5,6", "down 7,8", "leave"}));
    // The cell at (150, 65) in pixels passes a click at (2, 3) to the
    // dialog at (152, 68); a custom control passes its menu up too.
    const HWND cell = GetDlgItem(hDlg, kIdCell);
    user::LeftButtonDown(cell, 2, 3);
    user::ContextMenu(cell, 1, 1);
    user::ContextMenu(custom, 4, 4);
    const std::string cellAt =
        std::to_string(cell->rect.left + 2) + "," + std::to_string(cell->rect.top + 3);
    // Comparing the whole list also proves that the custom control's move, click and leave never
    // reached the dialog. Its menu at (4, 4) arrives as 10 + 4, 100 + 4.
    EXPECT_EQ(dlg.mouse,
              (std::vector<std::string>{"dialog down " + cellAt,
                                        "menu 900 at " + std::to_string(cell->rect.left + 1) + "," +
                                            std::to_string(cell->rect.top + 1),
                                        "menu 300 at 14,104"}));
    user::PressKey(hDlg, VK_ESCAPE);
  });
  dlg.DoModal();
}

}  // namespace
}  // namespace kestrum::wnd::testing
