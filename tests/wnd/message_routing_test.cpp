// The behaviour the calculator relies on: a text written into an edit runs
// the edit's change handler to its end before the write returns, also when
// the text is unchanged; setting a check state raises no click; a static
// raises nothing; clicks toggle and select as Windows' automatic buttons do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/wnd/test_dialog.h"
#include "wnd/headless_host.h"

namespace kestrum::wnd::testing {

// Ties the test dialog's handlers to control ids and notification codes, then drives the dialog
// without a screen and compares the order of what ran. A test hands its body to the fixture, which
// runs it inside DoModal and closes the dialog afterwards. Handlers leave their traces in the
// dialog's log, mostly compared once the dialog has closed; window states are read inside the
// body, while the windows exist. Where silence is to be proved, the host also records the messages
// sent.
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_EN_CHANGE(kIdEditA, &CTestDlg::OnChangeA)
ON_EN_CHANGE(kIdEditB, &CTestDlg::OnChangeB)
ON_BN_CLICKED(kIdCheck, &CTestDlg::OnCheck)
ON_BN_CLICKED(kIdRadio1, &CTestDlg::OnRadio1)
ON_BN_CLICKED(kIdRadio2, &CTestDlg::OnRadio2)
END_MESSAGE_MAP()

namespace {

using Log = std::vector<std::string>;

// Opens the test dialog, runs the body while it is open, then closes it.
class RoutingTest : public ::testing::Test {
 protected:
  // The log is cleared once the dialog is open, so the entry from OnInitDialog never reaches a
  // test's expected list. Escape ends the modal loop, hence IDCANCEL. A failed ASSERT_EQ leaves
  // only this function, and the test goes on to its own checks.
  void WhileOpen(const std::function<void(HWND)>& body) {
    host.SetModalScript([&](HWND hDlg) {
      dlg.log.clear();
      body(hDlg);
      user::PressKey(hDlg, VK_ESCAPE);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
  }
  // Counts the recorded WM_COMMAND messages, each comparison adding 0 or 1. The tests that use it
  // stop recording inside the body, before WhileOpen presses Escape, so closing the dialog adds
  // nothing.
  int CommandsSent() const {
    int n = 0;
    for (const MSG& m : host.Messages()) n += m.message == WM_COMMAND;
    return n;
  }

  // Declared before the dialog, so it is built first and destroyed last.
  CHeadlessHost host;
  CTestDlg dlg;
};

TEST_F(RoutingTest, EditWriteRunsNestedHandlersToTheirEndBeforeReturning) {
  WhileOpen([&](HWND) {
    // nestedWritesLeft is still 1 here, so A's handler writes "from 7" into B. B's entry has to
    // stand between "A(7)" and "A end", and "returned" after them all.
    dlg.m_editA.SetWindowText("7");
    dlg.Log("returned");
  });
  EXPECT_EQ(dlg.log, (Log{"A(7)", "B(from 7)", "A end", "returned"}));
}

TEST_F(RoutingTest, EditWriteOfTheSameTextStillRaisesTheChange) {
  WhileOpen([&](HWND) {
    // With no nested write left, B stays out of the log and only A's own entries are compared.
    dlg.nestedWritesLeft = 0;
    dlg.m_editA.SetWindowText("same");
    dlg.m_editA.SetWindowText("same");
  });
  EXPECT_EQ(dlg.log, (Log{"A(same)", "A end", "A(same)", "A end"}));
}

TEST_F(RoutingTest, UserEditRaisesOneChange) {
  WhileOpen([&](HWND hDlg) {
    dlg.nestedWritesLeft = 0;
    // The edit opens with "a0" and gets a whole new text in one go: one change for both
    // characters, not one for each.
    user::EditText(GetDlgItem(hDlg, kIdEditA), "12");
  });
  EXPECT_EQ(dlg.log, (Log{"A(12)", "A end"}));
}

TEST_F(RoutingTest, SettingACheckStateRaisesNoClickAndReadsBack) {
  WhileOpen([&](HWND) {
    // The log shows only handlers that are mapped; the recording also shows a command that no
    // handler took.
    host.StartRecording();
    dlg.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);
    dlg.m_check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_UNCHECKED);
    dlg.m_check.SetCheck(2);  // a state other than the two is kept as given
    EXPECT_EQ(dlg.m_check.GetCheck(), 2);
    host.StopRecording();
  });
  EXPECT_TRUE(dlg.log.empty());
  EXPECT_EQ(CommandsSent(), 0);
}

TEST_F(RoutingTest, WritingAStaticRaisesNothing) {
  WhileOpen([&](HWND hDlg) {
    host.StartRecording();
    // The cell has an id of its own, unlike the labels with IDC_STATIC, so it can be found and a
    // notification from it would be told apart.
    dlg.GetDlgItem(kIdCell)->SetWindowText("$-1234567");
    host.StopRecording();
    EXPECT_EQ(GetWindowText(GetDlgItem(hDlg, kIdCell)), "$-1234567");
  });
  EXPECT_TRUE(dlg.log.empty());
  EXPECT_EQ(CommandsSent(), 0);
}

TEST_F(RoutingTest, ClickTogglesAnAutomaticCheckBoxBeforeItsHandlerRuns) {
  WhileOpen([&](HWND hDlg) {
    // OnCheck logs the state it reads during the call. "check 1" and then "check 0" therefore
    // prove that the box had toggled before the handler ran.
    user::Click(GetDlgItem(hDlg, kIdCheck));
    user::Click(GetDlgItem(hDlg, kIdCheck));
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, kIdCheck));
  });
  EXPECT_EQ(dlg.log, (Log{"check 1", "check 0"}));
}

TEST_F(RoutingTest, ClickOnABoxWithoutAMapEntryOnlyToggles) {
  WhileOpen([&](HWND hDlg) {
    // No CButton member is bound to this box, so its state is read with a message.
    const HWND plain = GetDlgItem(hDlg, kIdCheckUnmapped);
    user::Click(plain);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK), BST_CHECKED);
  });
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(RoutingTest, RadiosOfOneGroupExcludeEachOtherAndNoOther) {
  WhileOpen([&](HWND hDlg) {
    const HWND r1 = GetDlgItem(hDlg, kIdRadio1), r2 = GetDlgItem(hDlg, kIdRadio2);
    const HWND r3 = GetDlgItem(hDlg, kIdRadio3), r4 = GetDlgItem(hDlg, kIdRadio4);
    // A radio of the second group is set first; otherwise its staying checked after the clicks on
    // r1 and r2 would prove nothing.
    SendMessage(r3, BM_SETCHECK, BST_CHECKED);
    user::Click(r1);
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK), BST_CHECKED);
    user::Click(r2);
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK), BST_CHECKED);
    // The label with WS_GROUP closed the first group: the second is untouched.
    EXPECT_EQ(SendMessage(r3, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(SendMessage(r4, BM_GETCHECK), BST_UNCHECKED);
    // A click on the selected radio raises its click again.
    user::Click(r2);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK), BST_CHECKED);
  });
  EXPECT_EQ(dlg.log, (Log{"radio1", "radio2", "radio2"}));
}

TEST_F(RoutingTest, SettingARadioDoesNotClearItsGroup) {
  WhileOpen([&](HWND hDlg) {
    // Exclusion belongs to the click. BM_SETCHECK changes the one button it is sent to, so both
    // radios of the group end up checked, and code that sets a radio must clear the others itself.
    SendMessage(GetDlgItem(hDlg, kIdRadio1), BM_SETCHECK, BST_CHECKED);
    SendMessage(GetDlgItem(hDlg, kIdRadio2), BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, kIdRadio1), BM_GETCHECK), BST_CHECKED);
  });
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(RoutingTest, DisabledControlsIgnoreTheUser) {
  WhileOpen([&](HWND hDlg) {
    const HWND check = GetDlgItem(hDlg, kIdCheck);
    // The same click is made twice, disabled and then enabled. The single "check 1" in the log
    // shows that the first neither toggled the box nor was kept for later.
    EnableWindow(check, FALSE);
    user::Click(check);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK), BST_UNCHECKED);
    EnableWindow(check, TRUE);
    user::Click(check);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK), BST_CHECKED);
  });
  EXPECT_EQ(dlg.log, (Log{"check 1"}));
}

TEST_F(RoutingTest, UnmappedNotificationsAndUnknownWindowsAreIgnored) {
  WhileOpen([&](HWND hDlg) {
    // An entry matches on id and code together: 4242 is no control of the dialog, and kIdEditA is
    // mapped for EN_CHANGE but not for BN_CLICKED.
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(4242, EN_CHANGE), 0);
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(kIdEditA, BN_CLICKED), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_SETTEXT, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(hDlg, 4242), nullptr);
  });
  EXPECT_TRUE(dlg.log.empty());
}

TEST_F(RoutingTest, TextsLongerThanTheBufferAreCutAndTerminated) {
  WhileOpen([&](HWND hDlg) {
    const HWND cell = GetDlgItem(hDlg, kIdCell);
    SetWindowText(cell, "abcdef");
    // Filled with 'x' so that the terminator can only come from the call. Of the 4 bytes one goes
    // to the terminator, leaving 3 characters, which is the count returned; the window's own text
    // keeps its length of 6.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SendMessage(cell, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(SendMessage(cell, WM_GETTEXTLENGTH), 6);
  });
}

}  // namespace
}  // namespace kestrum::wnd::testing
