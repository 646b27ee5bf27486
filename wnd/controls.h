// The control classes the dialog binds its members to. Each is a CWnd with
// the members of its kind; they hold no data of their own, so the three
// small classes share one header.
#pragma once

#include <string>

#include "wnd/wnd.h"

namespace kestrum::wnd {

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
};

class CEdit : public CWnd {
 public:
  // Marks the text as refused, with a note on what is used instead; an
  // empty note clears the mark (SetEditRefusal).
  void SetRefusal(const std::string& note) { wnd::SetEditRefusal(m_hWnd, note); }
  std::string GetRefusal() const { return m_hWnd ? m_hWnd->refusalNote : std::string(); }
};

class CStatic : public CWnd {};

}  // namespace kestrum::wnd
