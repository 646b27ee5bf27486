/*
 * Answers the layer's host calls without a screen: sizes come from fixed figures, window and paint
 * notices mostly do nothing, and messages, icons and message box texts are kept for reading
 * afterwards. A modal loop is one synchronous run of the stored script.
 */
#include "wnd/headless_host.h"

#include "wnd/window.h"

namespace kestrum::wnd {

// The previous host is put back on destruction, so nested hosts must be destroyed in the reverse
// order of their making.
CHeadlessHost::CHeadlessHost() : m_previous(AfxSetWindowHost(this)) {}

CHeadlessHost::~CHeadlessHost() { AfxSetWindowHost(m_previous); }

SIZE CHeadlessHost::GetDialogBaseUnits(const res::DialogFontTemplate&) { return kBaseUnits; }

SIZE CHeadlessHost::GetDialogBaseUnitsAt(const res::DialogFontTemplate&, int dpi) {
  // At 192 dots per inch 6 by 13 becomes 12 by 26.
  return {MulDiv(kBaseUnits.cx, dpi, 96), MulDiv(kBaseUnits.cy, dpi, 96)};
}

int CHeadlessHost::GetSystemMetrics(int nIndex) {
  return nIndex == SM_CXICON || nIndex == SM_CYICON ? kIconSize : 0;
}

void CHeadlessHost::OnDialogCreated(HWND) {}
void CHeadlessHost::OnWindowChanged(HWND, WindowChange) {}
void CHeadlessHost::OnDialogDestroyed(HWND) {}

void CHeadlessHost::RunModalLoop(HWND hDlg) {
  ++m_loops;
  // Cleared before the script runs, since EndModalLoop may set it from within the script.
  m_loopEnded = false;
  if (m_script) m_script(hDlg);
}

void CHeadlessHost::EndModalLoop(HWND) { m_loopEnded = true; }

void CHeadlessHost::BeginPaint(HWND, HDC) {}
void CHeadlessHost::EndPaint(HWND, HDC) {}

void CHeadlessHost::EraseIconBackground(HWND, HDC) { ++m_erasures; }

void CHeadlessHost::DrawIcon(HDC, int x, int y, HICON hIcon) {
  m_drawnIcons.push_back({x, y, hIcon});
}

void CHeadlessHost::OnMessageSent(const MSG& msg) {
  if (m_recording) m_messages.push_back(msg);
}

bool CHeadlessHost::GetOpenFileName(HWND, const std::string&, const std::vector<std::string>&,
                                    std::string& path) {
  // A cancelled dialog leaves path untouched.
  if (m_openFileAnswer.empty()) return false;
  path = m_openFileAnswer;
  return true;
}

int CHeadlessHost::MessageBox(HWND, const std::string& text, const std::string&, UINT) {
  m_messageBoxTexts.push_back(text);
  return IDOK;
}

}  // namespace kestrum::wnd
