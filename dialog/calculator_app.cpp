#include "dialog/calculator_app.h"

#include "dialog/calculator_dlg.h"
#include "model/reading_results.h"
#include "res/resource_data.h"

namespace kestrum {

BEGIN_MESSAGE_MAP(CCalculatorApp, wnd::CWinApp)
ON_COMMAND(wnd::ID_HELP, &wnd::CWinApp::OnHelp)
END_MESSAGE_MAP()

CCalculatorApp::~CCalculatorApp() = default;

wnd::BOOL CCalculatorApp::InitInstance() {
  CCalculatorDlg dlg;
  if (m_startHistory) dlg.SetStartHistory(*m_startHistory);
  if (m_startPlan) dlg.SetStartPlan(*m_startPlan);
  m_pMainWnd = &dlg;
  m_dialog = &dlg;
  // Whether it ended with IDOK, IDCANCEL or could not be made, the program
  // ends the same way.
  dlg.DoModal();
  m_dialog = nullptr;
  return wnd::FALSE;
}

std::string CCalculatorApp::GetHelpText() const {
  if (!m_dialog) return wnd::CWinApp::GetHelpText();
  return ReadingResultsFor(res::kHelpText, m_dialog->GetHistory());
}

}  // namespace kestrum
