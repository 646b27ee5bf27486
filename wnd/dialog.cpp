/*
 * Takes a dialog from its template to its end, modal or modeless. DoModal and Create both make the
 * window, attach this object to it and send WM_INITDIALOG, which the message map carries to
 * OnInitDialog and its first data exchange. EndDialog may be called as early as that, so both look
 * at m_bEnded before they show anything. DoModal then stays in the host's loop and destroys the
 * window itself, while Create returns and leaves the window standing.
 */
#include "wnd/dialog.h"

#include "wnd/win_app.h"
#include "wnd/window_host.h"

namespace kestrum::wnd {

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  const HWND hWnd = GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  if (!rControl.SubclassWindow(hWnd)) pDX->Fail();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(int nIDTemplate, CWnd* pParentWnd)
    : m_lpDialogTemplate(FindDialogTemplate(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // DoModal destroys its window before it returns, so only a modeless dialog may still own one
  // here.
  if (m_bModeless) DestroyWindow();
}

void CDialog::InitModalIndirect(const res::DialogTemplate* lpDialogTemplate) {
  // Only the pointer is kept, and DoModal and Create read it even after the window is made, so the
  // template must outlive those calls.
  m_lpDialogTemplate = lpDialogTemplate;
}

INT_PTR CDialog::DoModal() {
  if (!m_lpDialogTemplate || m_hWnd) return -1;
  const HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  const HWND hDlg = CreateDialogWindow(*m_lpDialogTemplate, hParent);
  SubclassWindow(hDlg);
  // Reset before WM_INITDIALOG goes out: OnInitDialog may call EndDialog, and a later reset would
  // lose that result.
  m_nModalResult = -1;
  m_bEnded = false;

  const HWND firstTabStop = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  const LRESULT setFocus =
      wnd::SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
  if (!m_bEnded) {
    // As a dialog manager does: the first tab stop, an edit's whole text
    // selected.
    if (setFocus && firstTabStop) {
      wnd::SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(firstTabStop), TRUE);
    }
    if (m_lpDialogTemplate->style & WS_VISIBLE) wnd::ShowWindow(hDlg, SW_SHOWNORMAL);
    AfxGetWindowHost().RunModalLoop(hDlg);
  }
  const INT_PTR result = m_bEnded ? m_nModalResult : -1;

  // The application must not go on pointing at a main window that is about to be destroyed.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  DestroyDialog(hDlg);
  return result;
}

BOOL CDialog::Create(CWnd* pParentWnd) {
  if (!m_lpDialogTemplate || m_hWnd) return FALSE;
  // A null argument keeps the parent given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  const HWND hDlg = CreateDialogWindow(*m_lpDialogTemplate, hParent, false);
  SubclassWindow(hDlg);
  // Set before WM_INITDIALOG, so that an EndDialog during initialisation hides the window instead
  // of ending a modal loop that was not started.
  m_bModeless = true;
  m_bEnded = false;
  const HWND firstTabStop = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  const LRESULT setFocus =
      wnd::SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
  if (m_bEnded) {
    DestroyWindow();
    return FALSE;
  }
  if (setFocus && firstTabStop) {
    wnd::SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(firstTabStop), TRUE);
  }
  if (m_lpDialogTemplate->style & WS_VISIBLE) wnd::ShowWindow(hDlg, SW_SHOWNORMAL);
  return TRUE;
}

BOOL CDialog::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  DestroyDialog(m_hWnd);
  return TRUE;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = true;
  if (!m_hWnd) return;
  // A modeless dialog is hidden, not destroyed: the handler that ends it
  // runs inside one of its own messages.
  if (m_bModeless) {
    wnd::ShowWindow(m_hWnd, SW_HIDE);
    return;
  }
  AfxGetWindowHost().EndModalLoop(m_hWnd);
}

// The return value decides the focus: on TRUE the caller moves it to the first tab stop, on FALSE
// it leaves the focus alone.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // The first exchange binds the members; a control it cannot find ends
  // the dialog before it shows.
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::OnCmdMsg(int nID, UINT nCode) {
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode);
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open, so the input can be corrected.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// No exchange is run here, so the contents of the controls are not saved to the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

}  // namespace kestrum::wnd
