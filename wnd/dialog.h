// CDialog: a modal dialog built from a dialog template. DoModal creates the
// window and its controls in template order, runs OnInitDialog, shows the
// window and runs the host's modal loop until EndDialog; Enter ends it
// through OnOK, Esc and the close box through OnCancel.
#pragma once

#include "wnd/wnd.h"

namespace kestrum::wnd {

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  // A binding that could not be made: the exchange has failed.
  void Fail() { m_bFailed = true; }
  bool Failed() const { return m_bFailed; }

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

 private:
  bool m_bFailed = false;
};

// Binds rControl to the dialog's control nIDC on the first exchange; later
// exchanges find it bound and change nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
 public:
  explicit CDialog(int nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Uses a template that is not among the program's resources.
  void InitModalIndirect(const res::DialogTemplate* lpDialogTemplate);

  // IDOK or IDCANCEL as the dialog ended, or -1 when it could not be made.
  virtual INT_PTR DoModal();
  // Makes and shows the dialog modeless: its owner goes on taking the
  // person's acts. Ending it (Esc, the close box, EndDialog) hides it; it
  // can be shown again, and goes with DestroyWindow or with its owner.
  BOOL Create(CWnd* pParentWnd = nullptr);
  BOOL DestroyWindow();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();

  // A command the dialog's map does not handle goes on to the application,
  // as in a dialog-based program: F1's ID_HELP reaches CWinApp::OnHelp.
  BOOL OnCmdMsg(int nID, UINT nCode) override;

 protected:
  virtual void OnOK();
  virtual void OnCancel();

  DECLARE_MESSAGE_MAP()

 private:
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  const res::DialogTemplate* m_lpDialogTemplate;
  CWnd* m_pParentWnd;
  int m_nModalResult = -1;
  bool m_bEnded = false;
  bool m_bModeless = false;
};

}  // namespace kestrum::wnd
