// Names, roles and tooltips as the layer works them out from a control
// table: edits from the label before them, buttons from their text or the
// label beside them, a grid's figures from their row and column headings.
#include "wnd/accessibility.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "wnd/child_window.h"
#include "wnd/headless_host.h"
#include "wnd/window.h"
#include "wnd/window_host.h"

namespace kestrum::wnd {
namespace {

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD kFigure = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_RIGHT;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON;

using res::WindowClass;
// An input area above a two-by-two grid: "Low" and "High" head the rows,
// "Short" and "Long" the columns.
constexpr res::DialogItemTemplate kItems[] = {
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 4, 30, 8, "&Amount",
     "What the amount is."},
    {"edit", WindowClass::Edit, kEdit, 10, "AMOUNT", 40, 4, 40, 12, ""},
    {"edit", WindowClass::Edit, kEdit, 11, "UNLABELLED", 90, 4, 40, 12, "", "Its own tip."},
    {"check", WindowClass::Button, kCheck, 12, "CHECK", 4, 20, 40, 10, "Lock && &hold"},
    {"check", WindowClass::Button, kCheck, 13, "BARE", 4, 34, 8, 10, "", "The bare box."},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 14, 34, 60, 8, "Beside it"},
    {"radio", WindowClass::Button, kRadio, 14, "RADIO", 80, 34, 8, 10, ""},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 95, 34, 40, 8, "Too far"},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 40, 50, 30, 8, "Short"},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 80, 50, 30, 8, "Long"},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 60, 30, 8, "Low",
     "The low row."},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 70, 30, 8, "High"},
    {"cell", WindowClass::Static, kFigure, 20, "LOW_SHORT", 50, 60, 20, 8, "1"},
    {"cell", WindowClass::Static, kFigure, 21, "LOW_LONG", 90, 60, 20, 8, "2"},
    {"cell", WindowClass::Static, kFigure, 22, "HIGH_SHORT", 50, 70, 20, 8, "3"},
    {"cell", WindowClass::Static, kFigure, 23, "HIGH_LONG", 90, 70, 20, 8, "4"},
    {"cell", WindowClass::Static, kFigure, 24, "ALONE", 140, 90, 20, 8, "free"},
    // A row heading that Alt with its key reaches has an ID of its own.
    {"label", WindowClass::Static, kLabel, 25, "KEYED_ROW", 4, 80, 30, 8, "&Top"},
    {"cell", WindowClass::Static, kFigure, 26, "TOP_SHORT", 50, 80, 20, 8, "none"},
};

constexpr res::DialogTemplate kTemplate = {901,
                                           "IDD_NAMES",
                                           0x0409,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                           0,
                                           0,
                                           0,
                                           170,
                                           100,
                                           "Names",
                                           {8, 0, false, 1, "MS Sans Serif"},
                                           kItems};

class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() : m_hDlg(CreateDialogWindow(kTemplate, nullptr)) {}
  ~AccessibilityTest() override { DestroyDialog(m_hDlg); }
  HWND Item(std::size_t index) const { return m_hDlg->children.at(index).get(); }

  HWND m_hDlg;
};

TEST_F(AccessibilityTest, NamesRolesAndTipsOfEveryControl) {
  struct Case {
    std::size_t item;
    AccessibleRole role;
    std::string name;
    std::string tip;
  };
  const Case cases[] = {
      {0, AccessibleRole::Label, "Amount", "What the amount is."},
      // The label just before names the edit, and its tip shows there too.
      {1, AccessibleRole::Edit, "Amount", "What the amount is."},
      // After an edit, not a label: no name.
      {2, AccessibleRole::Edit, "", "Its own tip."},
      {3, AccessibleRole::CheckBox, "Lock & hold", ""},
      // A textless box takes the label at its right edge, and lends it its tip.
      {4, AccessibleRole::CheckBox, "Beside it", "The bare box."},
      {5, AccessibleRole::Label, "Beside it", "The bare box."},
      // The next label starts 7 units off: too far to be its text.
      {6, AccessibleRole::RadioButton, "", ""},
      {8, AccessibleRole::ColumnHeader, "Short", ""},
      {9, AccessibleRole::ColumnHeader, "Long", ""},
      {10, AccessibleRole::RowHeader, "Low", "The low row."},
      {11, AccessibleRole::RowHeader, "High", ""},
      {12, AccessibleRole::Cell, "Low, Short", ""},
      {13, AccessibleRole::Cell, "Low, Long", ""},
      {14, AccessibleRole::Cell, "High, Short", ""},
      {15, AccessibleRole::Cell, "High, Long", ""},
      // A written static that no label heads is an ordinary label.
      {16, AccessibleRole::Label, "free", ""},
      {17, AccessibleRole::RowHeader, "Top", ""},
      {18, AccessibleRole::Cell, "Top, Short", ""},
  };
  for (const Case& c : cases) {
    const HWND hWnd = Item(c.item);
    SCOPED_TRACE(std::string(kItems[c.item].idName) + " #" + std::to_string(c.item));
    EXPECT_EQ(GetAccessibleRole(hWnd), c.role);
    EXPECT_EQ(GetAccessibleName(hWnd), c.name);
    EXPECT_EQ(GetToolTipText(hWnd), c.tip);
  }
  EXPECT_EQ(GetAccessibleRole(m_hDlg), AccessibleRole::Dialog);
  EXPECT_EQ(GetAccessibleName(m_hDlg), "Names");
}

// A host that links a label to its control (the page's label for=) gets
// the same label the names come from, and none where no label names it.
TEST_F(AccessibilityTest, TheNamingLabelIsTheOneTheNameComesFrom) {
  EXPECT_EQ(GetNamingLabel(Item(1)), Item(0));
  EXPECT_EQ(GetNamingLabel(Item(4)), Item(5));
  EXPECT_EQ(GetNamingLabel(Item(2)), nullptr);
  EXPECT_EQ(GetNamingLabel(Item(3)), nullptr);  // a box with its own text
  EXPECT_EQ(GetNamingLabel(Item(6)), nullptr);
  EXPECT_EQ(GetNamingLabel(Item(12)), nullptr);
  EXPECT_EQ(GetNamingLabel(nullptr), nullptr);
}

// Records which windows the layer reports as changed, and how.
class CChangeHost final : public CHeadlessHost {
 public:
  std::vector<std::pair<HWND, WindowChange>> changes;
  void OnWindowChanged(HWND hWnd, WindowChange change) override {
    changes.emplace_back(hWnd, change);
  }
};

TEST_F(AccessibilityTest, ACustomControlIsAPictureThatItsDescriptionTells) {
  CChangeHost host;
  const HWND picture = CreateChildWindow(m_hDlg, WindowKind::Custom, "KestrumTestControl",
                                         WS_VISIBLE, {200, 10, 260, 60}, 30, "");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GetAccessibleRole(picture), AccessibleRole::Graphic);
  EXPECT_EQ(GetAccessibleDescription(picture), "");
  host.changes.clear();
  SetAccessibleDescription(picture, "All 97 start years lasted.");
  EXPECT_EQ(GetAccessibleDescription(picture), "All 97 start years lasted.");
  // The same text again is no change.
  SetAccessibleDescription(picture, "All 97 start years lasted.");
  using Change = std::pair<HWND, WindowChange>;
  EXPECT_EQ(host.changes, (std::vector<Change>{{picture, WindowChange::Description}}));
}

// What every host gives as a description: a radio's group first, then its
// tip; another control's own description, or else its tip.
TEST_F(AccessibilityTest, TheDescriptionIsTheGroupThenTheTipOrElseItsOwn) {
  EXPECT_EQ(GetScreenReaderDescription(Item(6)), "Beside it");  // the label before the group
  SetAccessibleGroupName(Item(6), "Choice");
  SetToolTipText(Item(6), "Pick one.");
  EXPECT_EQ(GetScreenReaderDescription(Item(6)), "Choice\nPick one.");
  EXPECT_EQ(GetScreenReaderDescription(Item(1)), "What the amount is.");
  EXPECT_EQ(GetScreenReaderDescription(Item(3)), "");
  SetAccessibleDescription(Item(2), "Twelve rows.");
  EXPECT_EQ(GetScreenReaderDescription(Item(2)), "Twelve rows.");
}

// A list made at run time comes after the template's controls, with no
// label before it: the program names it, and the host is told.
TEST_F(AccessibilityTest, AControlMadeAtRunTimeTakesTheNameItIsGiven) {
  CChangeHost host;
  const HWND list = CreateChildWindow(m_hDlg, WindowKind::ListView, "SysListView32", WS_VISIBLE,
                                      {4, 90, 100, 140}, 31, "");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetAccessibleName(list), "");
  host.changes.clear();
  SetAccessibleName(list, "Rows so far");
  EXPECT_EQ(GetAccessibleName(list), "Rows so far");
  SetAccessibleName(list, list->name);  // the same again: no change
  using Change = std::pair<HWND, WindowChange>;
  EXPECT_EQ(host.changes, (std::vector<Change>{{list, WindowChange::Description}}));
}

TEST_F(AccessibilityTest, AFiguresNameFollowsItsHeadingsNotItsText) {
  SetWindowText(Item(12), "$-1234");
  EXPECT_EQ(GetAccessibleName(Item(12)), "Low, Short");
  SetWindowText(Item(10), "Lowest");
  EXPECT_EQ(GetAccessibleName(Item(12)), "Lowest, Short");
}

TEST(NumberShownIn, ReadsTheFigureOfAGridsTexts) {
  const struct {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"$1381", 1381}, {"$-926", -926},    {"$-0", -0.0},         {"98%", 98},
      {"5.25%", 5.25}, {"", std::nullopt}, {"n/a", std::nullopt}, {"$-", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberShownIn(c.text), c.number) << '"' << c.text << '"';
  }
}

TEST(StripMnemonic, TakesOutSingleAmpersandsAndHalvesDoubleOnes) {
  EXPECT_EQ(StripMnemonic("&Funds"), "Funds");
  EXPECT_EQ(StripMnemonic("R&&D"), "R&D");
  EXPECT_EQ(StripMnemonic("ends&"), "ends&");
  EXPECT_EQ(StripMnemonic(""), "");
}

}  // namespace
}  // namespace kestrum::wnd
