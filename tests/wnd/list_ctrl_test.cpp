// The layer's list view: columns and rows kept as CListCtrl puts them, a
// change between SetRedraw(FALSE) and SetRedraw(TRUE) shown to the host
// once, the list named by the label before it, and its one selected row,
// chosen by a click or the arrows and told to the parent.
#include "wnd/list_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wnd/test_dialog.h"
#include "wnd/accessibility.h"
#include "wnd/headless_host.h"
#include "wnd/window_host.h"

namespace kestrum::wnd::testing {
namespace {

// Counts what the host is told of the list.
class CCountingHost final : public CHeadlessHost {
 public:
  int itemChanges = 0;
  void OnWindowChanged(HWND hWnd, WindowChange change) override {
    if (hWnd && hWnd->kind == WindowKind::ListView && change == WindowChange::Items) {
      ++itemChanges;
    }
  }
};

class CListDlg : public CTestDlg {
 public:
  CStatic m_label;
  CListCtrl m_list;
  CEdit m_edit;
  std::vector<int> selections;  // the selected row at each LVN_ITEMCHANGED

  BOOL OnCmdMsg(int nID, UINT nCode) override {
    if (nID == 400 && nCode == LVN_ITEMCHANGED) {
      selections.push_back(m_list.GetNextItem(-1, LVNI_SELECTED));
      return TRUE;
    }
    return CTestDlg::OnCmdMsg(nID, nCode);
  }

 protected:
  BOOL OnInitDialog() override {
    CTestDlg::OnInitDialog();
    m_edit.Create("Edit", "", WS_VISIBLE | WS_TABSTOP, {10, 210, 200, 230}, this, 401);
    m_label.Create("Static", "Years", WS_VISIBLE, {10, 100, 60, 110}, this, IDC_STATIC);
    m_list.Create(WC_LISTVIEW, "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT, {10, 112, 200, 200}, this,
                  400);
    return TRUE;
  }
};

void WhileOpen(const std::function<void(HWND, CListDlg&, CCountingHost&)>& body) {
  CCountingHost host;
  CListDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    body(hDlg, dlg, host);
    user::PressKey(hDlg, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(ListCtrl, KeepsColumnsAndRowsAsInsertedAndRefusesCellsOutsideThem) {
  WhileOpen([](HWND, CListDlg& dlg, CCountingHost&) {
    CListCtrl& list = dlg.m_list;
    EXPECT_EQ(list.InsertItem(0, "no column yet"), -1);
    EXPECT_EQ(list.InsertColumn(0, "Year"), 0);
    EXPECT_EQ(list.InsertColumn(5, "Net worth", LVCFMT_RIGHT, 80), 1);  // at the end
    EXPECT_EQ(list.InsertItem(0, "1966"), 0);
    EXPECT_EQ(list.InsertItem(0, "1965"), 0);  // before the first
    EXPECT_TRUE(list.SetItemText(1, 1, "$-926"));
    EXPECT_FALSE(list.SetItemText(2, 0, "no such row"));
    EXPECT_FALSE(list.SetItemText(0, 2, "no such column"));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "1965");
    EXPECT_EQ(list.GetItemText(0, 1), "");
    EXPECT_EQ(list.GetItemText(1, 0), "1966");
    EXPECT_EQ(list.GetItemText(1, 1), "$-926");
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_RIGHT);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    // A column inserted before the others moves their texts along.
    EXPECT_EQ(list.InsertColumn(0, "Signal"), 0);
    EXPECT_EQ(list.GetItemText(1, 2), "$-926");
    // One deleted takes its texts along and moves the later ones back.
    EXPECT_FALSE(list.DeleteColumn(3));
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumnHeading(1), "Net worth");
    EXPECT_EQ(list.GetItemText(1, 1), "$-926");
    EXPECT_EQ(list.GetItemText(1, 2), "");
    EXPECT_EQ(list.InsertColumn(1, "Year"), 1);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 3);
  });
}

TEST(ListCtrl, ChangesBetweenSetRedrawOffAndOnReachTheHostOnce) {
  WhileOpen([](HWND, CListDlg& dlg, CCountingHost& host) {
    CListCtrl& list = dlg.m_list;
    host.itemChanges = 0;
    list.InsertColumn(0, "Year");
    EXPECT_EQ(host.itemChanges, 1);
    list.SetRedraw(FALSE);
    for (int r = 0; r < 30; ++r) list.InsertItem(r, std::to_string(1900 + r).c_str());
    list.SetColumnHeading(0, "Start");
    EXPECT_EQ(host.itemChanges, 1);
    list.SetRedraw(TRUE);
    EXPECT_EQ(host.itemChanges, 2);
    list.SetRedraw(FALSE);
    list.SetRedraw(TRUE);  // nothing changed meanwhile
    EXPECT_EQ(host.itemChanges, 2);
  });
}

TEST(ListCtrl, IsNamedByTheLabelBeforeItAndTakesTheFocus) {
  WhileOpen([](HWND hDlg, CListDlg& dlg, CCountingHost&) {
    EXPECT_EQ(GetAccessibleRole(dlg.m_list.m_hWnd), AccessibleRole::List);
    EXPECT_EQ(GetAccessibleName(dlg.m_list.m_hWnd), "Years");
    dlg.m_list.SetEmptyText("Nothing yet");
    EXPECT_EQ(dlg.m_list.GetEmptyText(), "Nothing yet");
    user::Focus(dlg.m_list.m_hWnd);
    EXPECT_EQ(GetFocus(), dlg.m_list.m_hWnd);
    // The last tab stop of the dialog: Shift+Tab from the first reaches it.
    SendMessage(hDlg, WM_NEXTDLGCTL,
                reinterpret_cast<WPARAM>(GetNextDlgTabItem(hDlg, nullptr, FALSE)), TRUE);
    user::PressKey(hDlg, VK_TAB, true);
    EXPECT_EQ(GetFocus(), dlg.m_list.m_hWnd);
  });
}

TEST(ListCtrl, AClickOrAnArrowSelectsOneRowAndTellsTheParentOfEachChange) {
  WhileOpen([](HWND hDlg, CListDlg& dlg, CCountingHost&) {
    CListCtrl& list = dlg.m_list;
    list.InsertColumn(0, "Year");
    for (int r = 0; r < 3; ++r) list.InsertItem(r, std::to_string(1966 + r).c_str());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    user::SelectRow(list.m_hWnd, 1);
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    user::SelectRow(list.m_hWnd, 1);  // no change: no news
    user::SelectRow(list.m_hWnd, 3);  // below the last row
    EXPECT_EQ(dlg.selections, (std::vector<int>{1}));
    // The arrows in the list move its row, and stop at either end.
    EXPECT_TRUE(user::PressKey(hDlg, VK_DOWN));
    EXPECT_TRUE(user::PressKey(hDlg, VK_DOWN));
    EXPECT_TRUE(user::PressKey(hDlg, VK_UP));
    EXPECT_TRUE(user::PressKey(hDlg, VK_UP));
    EXPECT_TRUE(user::PressKey(hDlg, VK_UP));
    EXPECT_EQ(dlg.selections, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), -1);  // none after the one selected
    // In the edit the arrows are the caret's.
    user::Focus(dlg.m_edit.m_hWnd);
    EXPECT_FALSE(user::PressKey(hDlg, VK_DOWN));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    // The program's own choice tells no one; rows inserted before or
    // deleted keep the same row selected, or none once it goes.
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    list.InsertItem(0, "1965");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0), "1968");
    EXPECT_TRUE(list.DeleteItem(2));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_EQ(dlg.selections.size(), 4u);
    // From no row, Down takes the first and Up the last.
    user::Focus(list.m_hWnd);
    user::PressKey(hDlg, VK_UP);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    list.SetItemState(1, 0, LVIS_SELECTED);
    user::PressKey(hDlg, VK_DOWN);
    EXPECT_EQ(dlg.selections, (std::vector<int>{1, 2, 1, 0, 1, 0}));
  });
}

}  // namespace
}  // namespace kestrum::wnd::testing
