// A small dialog for exercising the layer on its own: two edits whose
// handlers nest, check boxes, radio groups (one radio's text is the label
// beside it), a label and a cell, with a log of every handler's entry and
// exit.
#pragma once

#include <string>
#include <vector>

#include "wnd/controls.h"
#include "wnd/dialog.h"

namespace kestrum::wnd::testing {

// Supplies a dialog built from a table in memory whose handlers write down what they were called
// with, so that tests can compare the order of events. The ids here link the table, the data
// exchange and the message maps that the test sources write. Opening the dialog binds the member
// controls; from then on a change or a click reaches a handler, and the handler for the first edit
// may write into the second to provoke a nested call.
enum : int {
  kIdEditA = 100,
  kIdEditB = 101,
  kIdCheck = 102,
  kIdCheckUnmapped = 103,
  kIdRadio1 = 104,
  kIdRadio2 = 105,
  kIdRadio3 = 106,
  kIdRadio4 = 107,
  kIdCell = 108,
  kIdDisabledEdit = 109,
  kIdRadio5 = 110,
};

// WS_GROUP on a label ends the radio group before it, as the label "ends" does between R2 and R3.
inline constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
inline constexpr DWORD kCell = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_RIGHT;
inline constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// WS_GROUP opens a new group, which the kNextRadio buttons after it join. Neither style has
// WS_TABSTOP, so Tab passes the radios by.
inline constexpr DWORD kFirstRadio = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON;
inline constexpr DWORD kNextRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;

using res::WindowClass;
// The order of the rows carries meaning: it decides the radio groups and the tab order, and
// qt_host_test.cpp pairs row i with the dialog's child i. A row added or moved changes what those
// tests expect.
inline constexpr res::DialogItemTemplate kTestItems[] = {
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 4, 4, 30, 8, "A"},
    {"edit", WindowClass::Edit, kEdit, kIdEditA, "A", 40, 4, 50, 12, "a0"},
    {"edit", WindowClass::Edit, kEdit, kIdEditB, "B", 40, 20, 50, 12, ""},
    {"radio", WindowClass::Button, kFirstRadio, kIdRadio1, "R1", 4, 40, 40, 10, "one"},
    {"radio", WindowClass::Button, kNextRadio, kIdRadio2, "R2", 4, 50, 40, 10, "two"},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 50, 40, 30, 8, "ends"},
    {"radio", WindowClass::Button, kFirstRadio, kIdRadio3, "R3", 4, 60, 40, 10, "three"},
    {"radio", WindowClass::Button, kNextRadio, kIdRadio4, "R4", 4, 70, 40, 10, "four"},
    {"check", WindowClass::Button, kCheck, kIdCheck, "C", 100, 4, 40, 10, "check"},
    {"check", WindowClass::Button, kCheck, kIdCheckUnmapped, "U", 100, 20, 40, 10, "plain"},
    {"cell", WindowClass::Static, kCell, kIdCell, "CELL", 100, 40, 30, 8, "placeholder"},
    {"edit", WindowClass::Edit, kEdit | WS_DISABLED, kIdDisabledEdit, "D", 100, 60, 30, 12, ""},
    // A radio whose text is the label beside it.
    {"radio", WindowClass::Button, kFirstRadio, kIdRadio5, "R5", 4, 80, 8, 10, ""},
    {"label", WindowClass::Static, kLabel, IDC_STATIC, "IDC_STATIC", 13, 81, 40, 8, "five"},
};

inline constexpr res::DialogTemplate kTestTemplate = {
    900,
    "IDD_TEST",
    0x0409,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
    0,
    0,
    0,
    160,
    90,
    "Test",
    {8, 0, false, 1, "MS Sans Serif"},
    kTestItems};

class CTestDlg : public CDialog {
 public:
  // There is no resource to load, so the id is 0 and the template is handed over here, before
  // DoModal can be called.
  CTestDlg() : CDialog(0) { InitModalIndirect(&kTestTemplate); }

  std::vector<std::string> log;
  int exchanges = 0;
  // Has to be set before the exchange runs; it adds a binding for id 999, which no row of the
  // table has.
  bool bindMissingControl = false;
  int nestedWritesLeft = 1;  // how often A's handler writes into B
  CEdit m_editA;
  CEdit m_editB;
  CButton m_check;

  void Log(std::string entry) { log.push_back(std::move(entry)); }

 protected:
  // Binds the members to their windows; the handlers read and write through them.
  void DoDataExchange(CDataExchange* pDX) override {
    ++exchanges;
    DDX_Control(pDX, kIdEditA, m_editA);
    DDX_Control(pDX, kIdEditB, m_editB);
    DDX_Control(pDX, kIdCheck, m_check);
    if (bindMissingControl) DDX_Control(pDX, 999, m_missing);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Runs after the base class's part and logs "init 1" if m_editA has a window by then, "init 0"
    // if not.
    Log("init " + std::to_string(m_editA.GetSafeHwnd() != nullptr));
    return TRUE;
  }

  // Logs on entry and on exit so that whatever runs during the write to B lands between the two.
  // With "7" typed and one write left, the log reads "A(7)", "B(from 7)", "A end"; with none left,
  // the middle entry is missing.
  void OnChangeA() {
    CString text;
    m_editA.GetWindowText(text);
    Log("A(" + text.str() + ")");
    if (nestedWritesLeft > 0) {
      --nestedWritesLeft;
      m_editB.SetWindowText(("from " + text.str()).c_str());
    }
    Log("A end");
  }

  // Writes to no control, so the nesting ends here and one entry is enough.
  void OnChangeB() {
    CString text;
    m_editB.GetWindowText(text);
    Log("B(" + text.str() + ")");
  }

  void OnCheck() { Log("check " + std::to_string(m_check.GetCheck())); }
  void OnRadio1() { Log("radio1"); }
  void OnRadio2() { Log("radio2"); }

  // The entries are written in message_routing_test.cpp and again in qt_host_test.cpp; a handler
  // added here needs its entry in both.
  DECLARE_MESSAGE_MAP()

 private:
  CEdit m_missing;
};

}  // namespace kestrum::wnd::testing
