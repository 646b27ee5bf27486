#include "wnd/win_app.h"

#include "res/resource_data.h"
#include "res/version_block.h"
#include "wnd/help_dlg.h"
#include "wnd/window.h"

namespace kestrum::wnd {
namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp(const char* lpszAppName)
    : m_pszAppName(lpszAppName ? lpszAppName : version_block::kInternalName), m_pPrevious(g_app) {
  g_app = this;
}

CWinApp::~CWinApp() {
  m_pHelpDlg.reset();
  if (g_app == this) g_app = m_pPrevious;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() { return ExitInstance(); }

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(int nIDResource) const { return wnd::LoadIcon(nIDResource); }

// Modeless, so that the calculator goes on working beside it; one help
// window, shown again (and brought to the front) by a later F1.
void CWinApp::OnHelp() {
  if (m_pHelpDlg && m_pHelpDlg->m_hWnd) {
    ShowWindow(m_pHelpDlg->m_hWnd, SW_SHOWNORMAL);
    return;
  }
  m_pHelpDlg = std::make_unique<CHelpDlg>(GetHelpText(), m_pMainWnd);
  m_pHelpDlg->Create(m_pMainWnd);
}

std::string CWinApp::GetHelpText() const { return res::kHelpText; }

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

}  // namespace kestrum::wnd
