// CCalculatorDlg's history choice above the chart: the two built-in market
// histories and one read from a file of the user's own ("Open history…").
// A switch recomputes the grid, the chart and the path list at once.
#include <utility>

#include "dialog/calculator_dlg.h"
#include "model/format_text.h"
#include "model/history_file.h"
#include "res/resource_data.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/fitted_text.h"
#include "wnd/shell_services.h"

namespace kestrum {
namespace {

// In dialog units, along the pane's first row.
constexpr int kLabelLeft = 322;
// The row is laid out without overlaps: the choices start at 352, 402 and 452 with gaps of 2
// units, the file's choice ends at 452 + 52 = 504, and the button follows at 510.
constexpr int kFirstChoiceLeft = 352;
constexpr int kChoiceWidth = 48;
constexpr int kFileChoiceWidth = 52;
constexpr int kOpenLeft = 510;
constexpr int kOpenRight = 568;

// WS_GROUP opens the radio group here. The radios after it lack the style and so join the same
// group, in which a click on one unchecks the others.
constexpr wnd::DWORD kFirstRadio =
    wnd::WS_VISIBLE | wnd::WS_GROUP | wnd::WS_TABSTOP | wnd::BS_AUTORADIOBUTTON;
constexpr wnd::DWORD kNextRadio = wnd::WS_VISIBLE | wnd::BS_AUTORADIOBUTTON;

// Addresses are compared, not contents: a file with the same years as a built-in history still
// counts as a file's. The history must not be empty, since it is dereferenced here.
bool IsBuiltIn(const NamedHistory& history) {
  return &*history == &History1871To1998() || &*history == &History1871To2026();
}

}  // namespace

// Touches no control and recalculates nothing, so it can run before the window exists. The
// earliest start year is put back to the history's first year as well.
void CCalculatorDlg::SetStartHistory(NamedHistory history) {
  // Any other history is a file's: the third choice.
  if (!IsBuiltIn(history)) m_fileHistory = history;
  m_settings.m_historyFirstYear = history->FirstYear();
  m_settings.m_earliestYear = history->FirstYear();
  // Moved last, because the lines above still read it.
  m_history = std::move(history);
}

// Needs the dialog's window, by which MapDialogRect turns dialog units into pixels. It ends by
// checking the radio that matches m_history, so a history set beforehand shows at once.
void CCalculatorDlg::CreateHistoryChoice(int top) {
  auto pixels = [&](int left, int right, int height) {
    wnd::RECT rect{left, top, right, top + height};
    wnd::MapDialogRect(m_hWnd, &rect);
    return rect;
  };
  m_labelHistory.Create("Static", "Hi&story:", wnd::WS_VISIBLE | wnd::WS_GROUP,
                        pixels(kLabelLeft, kFirstChoiceLeft - 2, 9), this, wnd::IDC_STATIC);
  const NamedHistory to1998 = BuiltIn(BuiltInHistory::To1998);
  const NamedHistory to2026 = BuiltIn(BuiltInHistory::To2026);
  int left = kFirstChoiceLeft;
  m_radioHistory1998.Create("Button", to1998.name.c_str(), kFirstRadio,
                            pixels(left, left + kChoiceWidth, 10), this, IDC_HISTORY_1998);
  left += kChoiceWidth + 2;
  m_radioHistory2026.Create("Button", to2026.name.c_str(), kNextRadio,
                            pixels(left, left + kChoiceWidth, 10), this, IDC_HISTORY_2026);
  left += kChoiceWidth + 2;
  // Hidden until a file is open; its text becomes the file's name.
  m_radioHistoryFile.Create("Button", "", kNextRadio & ~wnd::WS_VISIBLE,
                            pixels(left, left + kFileChoiceWidth, 10), this, IDC_HISTORY_FILE);
  wnd::SetNameText(m_radioHistoryFile.m_hWnd);
  m_buttonOpenHistory.Create("Button", "Open his&tory\u2026",
                             wnd::WS_VISIBLE | wnd::WS_TABSTOP | wnd::BS_PUSHBUTTON,
                             pixels(kOpenLeft, kOpenRight, 12), this, IDC_OPEN_HISTORY);
  // The casts give the braced list one element type; pointers to different control classes would
  // not deduce to one.
  for (wnd::CWnd* control :
       {static_cast<wnd::CWnd*>(&m_labelHistory), static_cast<wnd::CWnd*>(&m_radioHistory1998),
        static_cast<wnd::CWnd*>(&m_radioHistory2026), static_cast<wnd::CWnd*>(&m_radioHistoryFile),
        static_cast<wnd::CWnd*>(&m_buttonOpenHistory)}) {
    wnd::SetToolTipText(control->m_hWnd, res::kHistoryTip);
  }
  // A file opened before the window was made is shown here, once its radio exists.
  if (m_fileHistory) ShowFileChoice();
  CheckHistoryChoice();
}

// m_fileHistory must hold a history, as it is read without a test; both callers see to that.
void CCalculatorDlg::ShowFileChoice() {
  // The tip is the window's to keep; the old one is let go before its
  // text changes.
  wnd::SetToolTipText(m_radioHistoryFile.m_hWnd, res::kHistoryTip);
  m_fileHistoryTip = m_fileHistory->path + "\n\n" + res::kHistoryTip;
  wnd::SetToolTipText(m_radioHistoryFile.m_hWnd, m_fileHistoryTip.c_str());
  m_radioHistoryFile.SetWindowText(m_fileHistory->name.c_str());
  m_radioHistoryFile.ShowWindow(wnd::SW_SHOWNORMAL);
}

void CCalculatorDlg::CheckHistoryChoice() {
  const int checked = !IsBuiltIn(m_history)                 ? IDC_HISTORY_FILE
                      : &*m_history == &History1871To2026() ? IDC_HISTORY_2026
                                                            : IDC_HISTORY_1998;
  for (wnd::CButton* radio : {&m_radioHistory1998, &m_radioHistory2026, &m_radioHistoryFile}) {
    const int state = radio->GetDlgCtrlID() == checked ? wnd::BST_CHECKED : wnd::BST_UNCHECKED;
    if (radio->GetCheck() != state) radio->SetCheck(state);
  }
}

// Reads the radios to learn the choice. If it is the history already in use, UseHistory returns at
// its first line.
void CCalculatorDlg::OnHistoryChoice() {
  if (m_radioHistory1998.GetCheck() == wnd::BST_CHECKED) {
    UseHistory(BuiltIn(BuiltInHistory::To1998));
  } else if (m_radioHistory2026.GetCheck() == wnd::BST_CHECKED) {
    UseHistory(BuiltIn(BuiltInHistory::To2026));
  } else if (m_radioHistoryFile.GetCheck() == wnd::BST_CHECKED && m_fileHistory) {
    UseHistory(*m_fileHistory);
  }
}

void CCalculatorDlg::OnOpenHistory() {
  std::string path;
  if (!wnd::GetOpenFileName(m_hWnd, "Open history", {"Market history (*.csv)", "All files (*.*)"},
                            path)) {
    return;
  }
  OpenHistoryFile(path);
}

// A refused file leaves both the present history and the file's choice as they were. The message
// is shown here, so a caller can ignore the result.
bool CCalculatorDlg::OpenHistoryFile(const std::string& path) {
  HistoryRead read = ReadHistoryFile(path);
  if (const auto* refusal = std::get_if<HistoryRefusal>(&read)) {
    wnd::MessageBox(m_hWnd, refusal->message, "Open history", wnd::MB_OK | wnd::MB_ICONWARNING);
    return false;
  }
  m_fileHistory = FromFile(std::move(std::get<MarketHistory>(read)), path);
  if (!m_hWnd) {
    // Before the dialog is made: it starts with the file's history.
    SetStartHistory(*m_fileHistory);
    return true;
  }
  ShowFileChoice();
  m_radioHistory1998.SetCheck(wnd::BST_UNCHECKED);
  m_radioHistory2026.SetCheck(wnd::BST_UNCHECKED);
  m_radioHistoryFile.SetCheck(wnd::BST_CHECKED);
  UseHistory(*m_fileHistory);
  return true;
}

void CCalculatorDlg::UseHistory(NamedHistory history) {
  if (history.history == m_history.history) return;
  // Read before m_history is replaced, because the test below needs the old first year.
  const std::int32_t oldFirstYear = m_history->FirstYear();
  const std::int32_t firstYear = history->FirstYear();
  m_history = std::move(history);
  // Stored before the field below changes, as that change recalculates at once.
  m_settings.m_historyFirstYear = firstYear;
  const std::int32_t earliest = m_settings.m_earliestYear;
  // The earliest year moves in two cases: it lies before the new history, or it stood at the old
  // history's first year and follows it. Going from a history that starts in 1900 to one that
  // starts in 1871, 1900 becomes 1871 but 1920 stays; the other way, 1871 becomes 1900 and 1950
  // stays.
  if (earliest < firstYear || (earliest == oldFirstYear && firstYear != oldFirstYear)) {
    // The field's change stores the year and recalculates.
    m_editEarliestYear.SetWindowText(FormatText("%i", firstYear).c_str());
    return;
  }
  RecalculateResults();
}

}  // namespace kestrum
