// Access keys: the letter a "&" marks, the control it reaches (a label's
// field, the box a label is the text of, a button itself) and what Alt
// with it does there.
#include "wnd/access_keys.h"

#include <gtest/gtest.h>

#include "wnd/window.h"

namespace kestrum::wnd {
namespace {

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

using res::WindowClass;
constexpr res::DialogItemTemplate kItems[] = {
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 4, 30, 8, "&Amount"},
    {"edit", WindowClass::Edit, kEdit, 10, "AMOUNT", 40, 4, 40, 12, "1234"},
    {"check", WindowClass::Button, kCheck, 12, "CHECK", 4, 20, 40, 10, "Lock && &hold"},
    {"check", WindowClass::Button, kCheck, 13, "BARE", 4, 34, 8, 10, ""},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 14, 34, 60, 8, "Be&side it"},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 50, 30, 8, "&Off"},
    {"edit", WindowClass::Edit, kEdit | WS_DISABLED, 14, "OFF", 40, 50, 40, 12, ""},
    // A row: its heading, a readout, the row's box.
    {"label", WindowClass::Static, kLabel, 20, "ROW", 4, 66, 30, 8, "&2 rows"},
    {"label", WindowClass::Static, kLabel, 21, "READOUT", 40, 66, 20, 8, "7"},
    {"check", WindowClass::Button, kCheck, 22, "KEEP", 64, 66, 40, 10, "Keep"},
};

constexpr res::DialogTemplate kTemplate = {902,
                                           "IDD_KEYS",
                                           0x0409,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                           0,
                                           0,
                                           0,
                                           120,
                                           80,
                                           "Keys",
                                           {8, 0, false, 1, "MS Sans Serif"},
                                           kItems};

TEST(AccessKeyOf, IsTheLetterAfterTheOneAmpersand) {
  EXPECT_EQ(AccessKeyOf("&Amount"), 'a');
  EXPECT_EQ(AccessKeyOf("Open &History"), 'h');
  EXPECT_EQ(AccessKeyOf("Lock && &hold"), 'h');
  EXPECT_EQ(AccessKeyOf("Lock && hold"), 0);
  EXPECT_EQ(AccessKeyOf("Amount"), 0);
  EXPECT_EQ(AccessKeyOf("ends&"), 0);
}

class AccessKeyTest : public ::testing::Test {
 protected:
  AccessKeyTest() : m_hDlg(CreateDialogWindow(kTemplate, nullptr)) {}
  ~AccessKeyTest() override { DestroyDialog(m_hDlg); }
  HWND Item(std::size_t index) const { return m_hDlg->children.at(index).get(); }

  HWND m_hDlg;
};

TEST_F(AccessKeyTest, EachKeyReachesItsControl) {
  EXPECT_EQ(GetAccessKeyTarget(Item(0)), Item(1));  // the field the label names
  EXPECT_EQ(GetAccessKeyTarget(Item(2)), Item(2));  // a box itself
  EXPECT_EQ(GetAccessKeyTarget(Item(4)), Item(3));  // the box whose text the label is
  EXPECT_EQ(FindAccessKeyTarget(m_hDlg, 'A'), Item(1));
  EXPECT_EQ(FindAccessKeyTarget(m_hDlg, 's'), Item(3));
  EXPECT_EQ(FindAccessKeyTarget(m_hDlg, 'o'), nullptr);  // its field is disabled
  EXPECT_EQ(FindAccessKeyTarget(m_hDlg, 'z'), nullptr);
  EXPECT_EQ(FindAccessKeyTarget(m_hDlg, '2'), Item(9));  // a row's heading, past its readout
}

TEST_F(AccessKeyTest, AltWithTheKeyFocusesAFieldWithItsTextSelectedOrClicksABox) {
  EXPECT_TRUE(user::PressAccessKey(m_hDlg, 'a'));
  EXPECT_EQ(GetFocus(), Item(1));
  EXPECT_EQ(Item(1)->selStart, 0);
  EXPECT_EQ(Item(1)->selEnd, 4);
  EXPECT_TRUE(user::PressAccessKey(m_hDlg, 's'));
  EXPECT_EQ(GetFocus(), Item(3));
  EXPECT_EQ(Item(3)->checkState, BST_CHECKED);
  EXPECT_TRUE(user::PressAccessKey(m_hDlg, 'H'));
  EXPECT_EQ(Item(2)->checkState, BST_CHECKED);
  EXPECT_FALSE(user::PressAccessKey(m_hDlg, 'o'));
  EXPECT_EQ(GetFocus(), Item(2));
  // A row's key takes the focus to its box and leaves it as it was.
  EXPECT_TRUE(user::PressAccessKey(m_hDlg, '2'));
  EXPECT_EQ(GetFocus(), Item(9));
  EXPECT_EQ(Item(9)->checkState, BST_UNCHECKED);
}

}  // namespace
}  // namespace kestrum::wnd
