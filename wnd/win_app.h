// CWinApp: the one application object. The program defines a global of a
// class derived from it; AfxWinMain finds it and calls InitInstance.
#pragma once

#include <memory>
#include <string>

#include "wnd/cmd_target.h"

namespace kestrum::wnd {

class CWnd;
class CDialog;

class CWinApp : public CCmdTarget {
 public:
  // A null name takes the program's own name from its version block.
  explicit CWinApp(const char* lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // The application's own message loop. The layer has none beyond the
  // modal loops of dialogs, so it ends at once.
  virtual int Run();
  virtual int ExitInstance();

  HICON LoadIcon(int nIDResource) const;
  // The framework's help command: opens the help window on the program's
  // help text, modeless beside the main window, which goes on working; a
  // later F1 shows the same window again.
  void OnHelp();
  // The help window while it exists, or null.
  CDialog* GetHelpWindow() const { return m_pHelpDlg.get(); }
  // The text the help window shows: the program's help text, unless the
  // application says something of its own.
  virtual std::string GetHelpText() const;

  const char* m_pszAppName;
  CWnd* m_pMainWnd = nullptr;

 private:
  CWinApp* m_pPrevious;
  std::unique_ptr<CDialog> m_pHelpDlg;
};

// The application object, or null before one exists.
CWinApp* AfxGetApp();
// The framework's entry: InitInstance, then Run or ExitInstance; the result
// is the process's exit code.
int AfxWinMain();

}  // namespace kestrum::wnd
