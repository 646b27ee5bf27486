// What the layer does for a dialog as a platform's dialog manager does:
// the focus and the selection on opening and on Tab, the focus cue once the
// keyboard moves the focus, the arrow keys within a group, and the label
// that is a button's text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/wnd/test_dialog.h"
#include "wnd/accessibility.h"
#include "wnd/headless_host.h"

namespace kestrum::wnd::testing {
namespace {

using Selection = std::pair<int, int>;

Selection SelectionOf(HWND hEdit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessage(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

bool FocusCueShown(HWND hDlg) { return (SendMessage(hDlg, WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0; }

void WhileOpen(const std::function<void(HWND hDlg, CTestDlg& dlg)>& body) {
  CHeadlessHost host;
  CTestDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    body(hDlg, dlg);
    user::PressKey(hDlg, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(DialogManager, OpensWithTheFirstEditsWholeTextSelectedAndNoFocusCue) {
  WhileOpen([](HWND hDlg, CTestDlg&) {
    const HWND a = GetDlgItem(hDlg, kIdEditA);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SelectionOf(a), (Selection{0, 2}));  // "a0"
    EXPECT_FALSE(FocusCueShown(hDlg));
  });
}

TEST(DialogManager, TabIntoAnEditSelectsItsWholeTextAndShowsTheFocusCue) {
  WhileOpen([](HWND hDlg, CTestDlg& dlg) {
    const HWND a = GetDlgItem(hDlg, kIdEditA);
    const HWND b = GetDlgItem(hDlg, kIdEditB);
    dlg.nestedWritesLeft = 0;
    dlg.m_editB.SetWindowText("typed");
    user::EditText(a, "a0x");
    SendMessage(a, EM_SETSEL, 3, 3);  // the caret after the typing
    user::PressKey(hDlg, VK_TAB);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(SelectionOf(b), (Selection{0, 5}));
    EXPECT_TRUE(FocusCueShown(hDlg));
    // Back with Shift+Tab: the whole text again, not the caret left there.
    user::PressKey(hDlg, VK_TAB, true);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SelectionOf(a), (Selection{0, 3}));
    // A click into an edit only focuses it; the cue stays once shown.
    SendMessage(b, EM_SETSEL, 2, 2);
    user::Focus(b);
    EXPECT_EQ(SelectionOf(b), (Selection{2, 2}));
    EXPECT_TRUE(FocusCueShown(hDlg));
  });
}

// A program's write puts the caret at the end of the new text, where a
// person typing in that field goes on.
TEST(DialogManager, SelectionsAreClampedAndAWriteLeavesTheCaretAtTheEnd) {
  WhileOpen([](HWND hDlg, CTestDlg& dlg) {
    const HWND b = GetDlgItem(hDlg, kIdEditB);
    dlg.m_editB.SetWindowText("12345");
    SendMessage(b, EM_SETSEL, 1, -1);
    EXPECT_EQ(SelectionOf(b), (Selection{1, 5}));
    SendMessage(b, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // keeps it
    EXPECT_EQ(SelectionOf(b), (Selection{1, 5}));
    dlg.m_editB.SetWindowText("12");
    EXPECT_EQ(SelectionOf(b), (Selection{2, 2}));
    SendMessage(b, EM_SETSEL, 7, 9);
    EXPECT_EQ(SelectionOf(b), (Selection{2, 2}));
    // Positions count characters, as the hosts' edits do, not the bytes of
    // UTF-8: "é" takes two, "–" three.
    dlg.m_editB.SetWindowText("\u00e9t\u00e9 1871\u20132026");
    EXPECT_EQ(SelectionOf(b), (Selection{13, 13}));
    SendMessage(b, EM_SETSEL, 0, -1);
    EXPECT_EQ(SelectionOf(b), (Selection{0, 13}));
    SendMessage(b, EM_SETSEL, 3, 20);
    EXPECT_EQ(SelectionOf(b), (Selection{3, 13}));
  });
}

struct ArrowCase {
  const char* name;
  int from;
  UINT vk;
  int to;
  std::vector<std::string> log;  // the handlers the move ran
};

// The groups: A, B (edits); R1, R2; R3, R4, C, U (radios and boxes).
const ArrowCase kArrowCases[] = {
    {"DownFromTheFirstRadioClicksTheSecond", kIdRadio1, VK_DOWN, kIdRadio2, {"radio2"}},
    {"RightWorksAsDown", kIdRadio1, VK_RIGHT, kIdRadio2, {"radio2"}},
    {"DownFromTheLastRadioGoesRound", kIdRadio2, VK_DOWN, kIdRadio1, {"radio1"}},
    {"UpFromTheFirstRadioGoesRound", kIdRadio1, VK_UP, kIdRadio2, {"radio2"}},
    {"LeftWorksAsUp", kIdRadio2, VK_LEFT, kIdRadio1, {"radio1"}},
    {"DownFromABoxFocusesTheNextBoxOnly", kIdCheck, VK_DOWN, kIdCheckUnmapped, {}},
    {"DownFromTheGroupsLastBoxReachesItsFirstRadio", kIdCheckUnmapped, VK_DOWN, kIdRadio3, {}},
    {"UpFromABoxReachesTheRadioBeforeIt", kIdCheck, VK_UP, kIdRadio4, {}},
};

class ArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTest, MovesWithinTheGroup) {
  WhileOpen([](HWND hDlg, CTestDlg& dlg) {
    const ArrowCase& c = GetParam();
    const HWND from = GetDlgItem(hDlg, c.from);
    SetFocus(from);
    dlg.log.clear();
    EXPECT_TRUE(user::PressKey(hDlg, c.vk));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.to);
    EXPECT_EQ(dlg.log, c.log);
    EXPECT_TRUE(FocusCueShown(hDlg));
    const HWND to = GetFocus();
    if (to->ButtonType() == BS_AUTORADIOBUTTON) {
      // The radio reached is selected, the one left is cleared.
      EXPECT_EQ(SendMessage(to, BM_GETCHECK), BST_CHECKED);
      if (from->ButtonType() == BS_AUTORADIOBUTTON && from != to) {
        EXPECT_EQ(SendMessage(from, BM_GETCHECK), BST_UNCHECKED);
      }
    }
    // A box reached by the arrows is not toggled.
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, kIdCheck), BM_GETCHECK), BST_UNCHECKED);
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowTest, ::testing::ValuesIn(kArrowCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DialogManager, AnEditKeepsTheArrowsAndAnAlreadySelectedRadioIsNotClickedAgain) {
  WhileOpen([](HWND hDlg, CTestDlg& dlg) {
    SetFocus(GetDlgItem(hDlg, kIdEditA));
    for (UINT vk : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) EXPECT_FALSE(user::PressKey(hDlg, vk));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kIdEditA);
    user::Click(GetDlgItem(hDlg, kIdRadio4));
    SetFocus(GetDlgItem(hDlg, kIdRadio3));
    dlg.log.clear();
    user::PressKey(hDlg, VK_DOWN);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kIdRadio4);
    EXPECT_TRUE(dlg.log.empty());
  });
}

TEST(DialogManager, AClickOnTheLabelThatIsARadiosTextSelectsTheRadio) {
  WhileOpen([](HWND hDlg, CTestDlg&) {
    const HWND radio = GetDlgItem(hDlg, kIdRadio5);
    std::vector<HWND> labels;
    for (const auto& child : hDlg->children) {
      if (child->kind == WindowKind::Static) labels.push_back(child.get());
    }
    for (HWND label : labels) {
      SCOPED_TRACE(label->text);
      EXPECT_EQ(GetLabelledButton(label), label->text == "five" ? radio : nullptr);
    }
    // Only a label is ever a button's text.
    EXPECT_EQ(GetLabelledButton(radio), nullptr);
    EXPECT_EQ(GetLabelledButton(GetDlgItem(hDlg, kIdCheck)), nullptr);

    for (HWND label : labels) {
      if (label->text != "five") user::Click(label);
    }
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK), BST_UNCHECKED);
    user::Click(labels.back());
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(GetFocus(), radio);
  });
}

}  // namespace
}  // namespace kestrum::wnd::testing
