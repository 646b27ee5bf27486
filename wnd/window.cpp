#include "wnd/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "res/resource_data.h"
#include "wnd/accessibility.h"
#include "wnd/fitted_text.h"
#include "wnd/list_ctrl.h"
#include "wnd/pointer_messages.h"
#include "wnd/win_app.h"
#include "wnd/window_host.h"
#include "wnd/wnd.h"

namespace kestrum::wnd {
namespace {

// Until a program installs its own, windows are state only.
class NullHost final : public CWindowHost {
 public:
  SIZE GetDialogBaseUnits(const res::DialogFontTemplate&) override { return {6, 13}; }
  int GetSystemMetrics(int nIndex) override {
    return nIndex == SM_CXICON || nIndex == SM_CYICON ? 32 : 0;
  }
  void OnDialogCreated(HWND) override {}
  void OnWindowChanged(HWND, WindowChange) override {}
  void OnDialogDestroyed(HWND) override {}
  void RunModalLoop(HWND) override {}
  void EndModalLoop(HWND) override {}
  void BeginPaint(HWND, HDC) override {}
  void EndPaint(HWND, HDC) override {}
  void EraseIconBackground(HWND, HDC) override {}
  void DrawIcon(HDC, int, int, HICON) override {}
  void OnMessageSent(const MSG&) override {}
};

NullHost g_nullHost;
CWindowHost* g_host = &g_nullHost;
HWND g_focus = nullptr;
std::vector<std::unique_ptr<Window>> g_dialogs;

void Changed(HWND hWnd, WindowChange change) { g_host->OnWindowChanged(hWnd, change); }

void NotifyParent(HWND hWnd, UINT nCode) {
  SendMessage(hWnd->parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(hWnd->id), nCode),
              reinterpret_cast<LPARAM>(hWnd));
}

void SetCheckState(HWND hWnd, int state) {
  hWnd->checkState = state;
  Changed(hWnd, WindowChange::Check);
}

using Children = std::vector<std::unique_ptr<Window>>;

// A control's group, as indices into its parent's children: from the
// nearest control at or before it with WS_GROUP up to, not including, the
// next control with WS_GROUP.
std::pair<std::size_t, std::size_t> GroupOf(const Children& siblings, std::size_t self) {
  std::size_t first = self;
  while (first > 0 && (siblings[first]->style & WS_GROUP) == 0) --first;
  std::size_t last = self + 1;
  while (last < siblings.size() && (siblings[last]->style & WS_GROUP) == 0) ++last;
  return {first, last};
}

std::size_t IndexOf(const Children& siblings, HWND hWnd) {
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& w) { return w.get() == hWnd; });
  return static_cast<std::size_t>(it - siblings.begin());
}

bool IsAutoRadio(const Window& w) {
  return w.kind == WindowKind::Button && w.ButtonType() == BS_AUTORADIOBUTTON;
}

bool IsPushButton(const Window& w) {
  return w.kind == WindowKind::Button &&
         (w.ButtonType() == BS_PUSHBUTTON || w.ButtonType() == BS_DEFPUSHBUTTON);
}

// The program's main window, whose end ends the program.
bool IsMainWindow(HWND hDlg) {
  const CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd() == hDlg;
}

bool IsRadio(const Window& w) {
  return w.kind == WindowKind::Button &&
         (w.ButtonType() == BS_AUTORADIOBUTTON || w.ButtonType() == BS_RADIOBUTTON);
}

// A group of automatic radio buttons that Tab stops at stops at its
// checked one, as the system's radio buttons keep it: one stop, from which
// the arrows move. A group without a stop keeps none.
void MoveGroupTabStop(HWND hButton) {
  const Children& siblings = hButton->parent->children;
  const std::size_t self = IndexOf(siblings, hButton);
  const auto [first, last] = GroupOf(siblings, self);
  bool tabStop = false;
  for (std::size_t i = first; i < last; ++i) {
    const Window& w = *siblings[i];
    tabStop = tabStop || (IsAutoRadio(w) && (w.style & WS_TABSTOP) != 0);
  }
  if (!tabStop) return;
  for (std::size_t i = first; i < last; ++i) {
    Window& w = *siblings[i];
    if (!IsAutoRadio(w)) continue;
    const DWORD style = i == self ? w.style | WS_TABSTOP : w.style & ~WS_TABSTOP;
    if (style == w.style) continue;
    w.style = style;
    Changed(&w, WindowChange::TabStop);
  }
}

// Selecting an automatic radio button clears the others of its group.
void SelectRadioInGroup(HWND hButton) {
  const Children& siblings = hButton->parent->children;
  const std::size_t self = IndexOf(siblings, hButton);
  const auto [first, last] = GroupOf(siblings, self);
  for (std::size_t i = first; i < last; ++i) {
    Window& w = *siblings[i];
    if (!IsAutoRadio(w)) continue;
    const int state = i == self ? BST_CHECKED : BST_UNCHECKED;
    if (w.checkState != state) SetCheckState(&w, state);
  }
  MoveGroupTabStop(hButton);
}

void ClickButton(HWND hButton) {
  switch (hButton->ButtonType()) {
    case BS_AUTOCHECKBOX:
      SetCheckState(hButton, hButton->checkState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTORADIOBUTTON:
      if (hButton->parent) SelectRadioInGroup(hButton);
      break;
    default:
      break;
  }
  if (hButton->parent) NotifyParent(hButton, BN_CLICKED);
}

LRESULT TextProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      hWnd->text = text ? text : "";
      Changed(hWnd, WindowChange::Text);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      const std::size_t n = std::min<std::size_t>(hWnd->text.size(), wParam - 1);
      char* buffer = reinterpret_cast<char*>(lParam);
      std::memcpy(buffer, hWnd->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(hWnd->text.size());
    default:
      return 0;
  }
}

// An edit's positions (its caret, its selection) count characters, as every
// host's own edit does, not the bytes of the UTF-8 text.
int TextLength(HWND hWnd) { return static_cast<int>(CharacterCount(hWnd->text)); }

void ClampSelection(HWND hWnd) {
  hWnd->selStart = std::clamp(hWnd->selStart, 0, TextLength(hWnd));
  hWnd->selEnd = std::clamp(hWnd->selEnd, 0, TextLength(hWnd));
}

// A single-line edit that the program writes into has its caret at the
// end of the new text: a person typing in a field that the program rewrites
// goes on typing after what is shown. (A Windows edit would put it at the
// start, where the next key lands before the "$".)
void PutCaretAtEnd(HWND hWnd) {
  if (hWnd->style & ES_MULTILINE) return ClampSelection(hWnd);
  hWnd->selStart = hWnd->selEnd = TextLength(hWnd);
  Changed(hWnd, WindowChange::Selection);
}

LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_SETSEL: {
      // A start of -1 keeps the selection; an end of -1 is the text's end.
      const auto start = static_cast<int>(static_cast<LPARAM>(wParam));
      if (start == -1) return 0;
      hWnd->selStart = start;
      hWnd->selEnd = lParam == -1 ? TextLength(hWnd) : static_cast<int>(lParam);
      ClampSelection(hWnd);
      Changed(hWnd, WindowChange::Selection);
      return 0;
    }
    case EM_GETSEL: {
      if (auto* start = reinterpret_cast<DWORD*>(wParam))
        *start = static_cast<DWORD>(hWnd->selStart);
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(hWnd->selEnd);
      return MAKELRESULT(static_cast<unsigned>(hWnd->selStart),
                         static_cast<unsigned>(hWnd->selEnd));
    }
    default:
      break;
  }
  const LRESULT result = TextProc(hWnd, message, wParam, lParam);
  if (message == WM_SETTEXT) PutCaretAtEnd(hWnd);
  // A single-line edit answers every text write, an unchanged text too,
  // with EN_CHANGE, and the parent's handler runs before the write returns.
  if (message == WM_SETTEXT && hWnd->parent) NotifyParent(hWnd, EN_CHANGE);
  return result;
}

LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return hWnd->checkState;
    case BM_SETCHECK:
      // Setting the state is not a click: no BN_CLICKED. An automatic radio
      // checked so takes its group's tab stop, as a click would.
      SetCheckState(hWnd, static_cast<int>(wParam));
      if (IsAutoRadio(*hWnd) && wParam == BST_CHECKED && hWnd->parent) MoveGroupTabStop(hWnd);
      return 0;
    case BM_CLICK:
      if (hWnd->IsEnabled()) ClickButton(hWnd);
      return 0;
    case WM_CONTEXTMENU:
      // A button has no menu of its own: its parent's answers.
      return SendMessage(hWnd->parent, message, wParam, lParam);
    default:
      return TextProc(hWnd, message, wParam, lParam);
  }
}

bool Contains(const Window& w, HWND hWnd) {
  if (&w == hWnd) return true;
  return std::any_of(w.children.begin(), w.children.end(),
                     [&](const auto& child) { return Contains(*child, hWnd); });
}

// The dialog manager's way into a control: the focus, and in an edit its
// whole text selected, so that typing replaces it.
void DlgSetFocus(HWND hCtl) {
  SetFocus(hCtl);
  // A text to read (multi-line) keeps its caret at the start, in view.
  if (hCtl && hCtl->kind == WindowKind::Edit && GetFocus() == hCtl &&
      (hCtl->style & ES_MULTILINE) == 0) {
    SendMessage(hCtl, EM_SETSEL, 0, -1);
  }
}

HWND FocusIn(HWND hDlg) {
  const HWND focus = GetFocus();
  return focus && focus != hDlg && Contains(*hDlg, focus) ? focus : nullptr;
}

// Once the keyboard has moved the focus, the dialog shows the focus cue.
void ShowFocusCue(HWND hDlg) {
  if ((hDlg->uiState & UISF_HIDEFOCUS) == 0) return;
  hDlg->uiState &= ~UISF_HIDEFOCUS;
  Changed(hDlg, WindowChange::UiState);
}

LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NEXTDLGCTL:
      // lParam TRUE: wParam is the control; otherwise wParam 0 is the next
      // tab stop after the focus, anything else the previous one.
      if (lParam) {
        DlgSetFocus(reinterpret_cast<HWND>(wParam));
      } else if (HWND next = GetNextDlgTabItem(hWnd, FocusIn(hWnd), wParam != 0)) {
        DlgSetFocus(next);
      }
      return 0;
    case WM_QUERYUISTATE:
      return static_cast<LRESULT>(hWnd->uiState);
    case WM_CHANGEUISTATE:
      if (LOWORD(wParam) == UIS_CLEAR && (HIWORD(wParam) & UISF_HIDEFOCUS)) ShowFocusCue(hWnd);
      return 0;
    case WM_CLOSE:
      return SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case WM_SETICON: {
      if (wParam > ICON_BIG) return 0;
      const HICON previous = hWnd->icons[wParam];
      hWnd->icons[wParam] = reinterpret_cast<HICON>(lParam);
      Changed(hWnd, WindowChange::Icon);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_PAINT: {
      DeviceContext dc{hWnd};
      g_host->BeginPaint(hWnd, &dc);
      g_host->EndPaint(hWnd, &dc);
      return 0;
    }
    case WM_ICONERASEBKGND:
      g_host->EraseIconBackground(hWnd, reinterpret_cast<HDC>(wParam));
      return TRUE;
    default:
      return TextProc(hWnd, message, wParam, lParam);
  }
}

// A list view shows what CListCtrl put in it; WM_SETREDRAW holds back the
// host until the changes are made. Its context menu goes up.
LRESULT ListViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETREDRAW: {
      ListViewData& list = *hWnd->list;
      list.redraw = wParam != 0;
      if (list.redraw && list.changedWhileHidden) {
        list.changedWhileHidden = false;
        Changed(hWnd, WindowChange::Items);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      // Up and Down move the selection a row; from none, Down takes the
      // first and Up the last.
      const ListViewData& list = *hWnd->list;
      const int rows = static_cast<int>(list.rows.size());
      if (rows == 0 || (wParam != VK_UP && wParam != VK_DOWN)) return 0;
      int row = list.selected;
      if (row < 0) {
        row = wParam == VK_DOWN ? 0 : rows - 1;
      } else {
        row = std::clamp(row + (wParam == VK_DOWN ? 1 : -1), 0, rows - 1);
      }
      user::SelectRow(hWnd, row);
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_COPY:
      // What its rows mean, and so what a copy of them holds, is the
      // parent's; wParam says which list.
      return SendMessage(hWnd->parent, message, reinterpret_cast<WPARAM>(hWnd), lParam);
    default:
      return TextProc(hWnd, message, wParam, lParam);
  }
}

// A custom control's own CWnd answers what it draws and how it takes the
// mouse; unanswered, it paints nothing and its context menu goes up.
LRESULT CustomProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      DeviceContext dc{hWnd};
      g_host->BeginPaint(hWnd, &dc);
      g_host->EndPaint(hWnd, &dc);
      return 0;
    }
    case WM_CONTEXTMENU:
      return SendMessage(hWnd->parent, message, wParam, lParam);
    default:
      return TextProc(hWnd, message, wParam, lParam);
  }
}

std::unique_ptr<Window> MakeControl(const res::DialogItemTemplate& item, HWND hDlg,
                                    SIZE baseUnits) {
  auto control = std::make_unique<Window>();
  switch (item.windowClass) {
    case res::WindowClass::Button:
      control->kind = WindowKind::Button;
      break;
    case res::WindowClass::Edit:
      control->kind = WindowKind::Edit;
      break;
    case res::WindowClass::Static:
      control->kind = WindowKind::Static;
      break;
  }
  control->style = item.style;
  control->id = item.id;
  control->text = item.text;
  control->family = item.family;
  control->tip = item.tip;
  control->name = item.name;
  control->dialogUnits = {item.x, item.y, item.x + item.cx, item.y + item.cy};
  control->rect = control->dialogUnits;
  MapDialogRect(baseUnits, &control->rect);
  control->parent = hDlg;
  return control;
}

void DetachAll(Window& w) {
  for (auto& child : w.children) DetachAll(*child);
  if (w.attached) {
    w.attached->m_hWnd = nullptr;
    w.attached = nullptr;
  }
}

bool IsTabStop(const Window& w) {
  return (w.style & WS_TABSTOP) != 0 && w.IsVisible() && w.IsEnabled();
}

// A custom control takes the focus when it is a tab stop (the chart).
bool TakesFocus(const Window& w) {
  return (w.kind == WindowKind::Edit || w.kind == WindowKind::Button ||
          w.kind == WindowKind::ListView ||
          (w.kind == WindowKind::Custom && (w.style & WS_TABSTOP) != 0)) &&
         w.IsVisible() && w.IsEnabled();
}

// Whether the focused control keeps the key from the dialog manager, as
// it answers WM_GETDLGCODE; it then has the key as WM_KEYDOWN.
bool ControlKeepsKey(HWND hCtl, UINT vk) {
  // A list view's Up and Down choose its row.
  if (hCtl && hCtl->kind == WindowKind::ListView) return vk == VK_UP || vk == VK_DOWN;
  if (!hCtl || hCtl->kind != WindowKind::Custom) return false;
  const LRESULT code = SendMessage(hCtl, WM_GETDLGCODE, vk);
  const bool arrow = vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
  return (code & DLGC_WANTMESSAGE) != 0 || (arrow && (code & DLGC_WANTARROWS) != 0);
}

}  // namespace

Window::Window() = default;
Window::~Window() = default;

CWindowHost& AfxGetWindowHost() { return *g_host; }

CWindowHost* AfxSetWindowHost(CWindowHost* pHost) {
  CWindowHost* previous = g_host == &g_nullHost ? nullptr : g_host;
  g_host = pHost ? pHost : &g_nullHost;
  return previous;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return 0;
  g_host->OnMessageSent({hWnd, message, wParam, lParam});
  if (hWnd->attached) return hWnd->attached->WindowProc(message, wParam, lParam);
  return CallDefaultProc(hWnd, message, wParam, lParam);
}

LRESULT CallDefaultProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return 0;
  switch (hWnd->kind) {
    case WindowKind::Dialog:
      return DialogProc(hWnd, message, wParam, lParam);
    case WindowKind::Button:
      return ButtonProc(hWnd, message, wParam, lParam);
    case WindowKind::Edit:
      return EditProc(hWnd, message, wParam, lParam);
    case WindowKind::Static:
      // Writing a static text raises nothing.
      return TextProc(hWnd, message, wParam, lParam);
    case WindowKind::Custom:
      return CustomProc(hWnd, message, wParam, lParam);
    case WindowKind::ListView:
      return ListViewProc(hWnd, message, wParam, lParam);
  }
  return 0;
}

BOOL SetWindowText(HWND hWnd, const char* lpszString) {
  return static_cast<BOOL>(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString)));
}

std::string GetWindowText(HWND hWnd) {
  const auto length = static_cast<std::size_t>(SendMessage(hWnd, WM_GETTEXTLENGTH));
  std::string text(length + 1, '\0');
  const auto copied = static_cast<std::size_t>(
      SendMessage(hWnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(copied);
  return text;
}

BOOL SetEditRefusal(HWND hEdit, const std::string& note) {
  if (!hEdit || hEdit->kind != WindowKind::Edit) return FALSE;
  if (hEdit->refusalNote == note) return TRUE;
  hEdit->refusalNote = note;
  Changed(hEdit, WindowChange::Refusal);
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!hDlg) return nullptr;
  for (const auto& child : hDlg->children) {
    if (child->id == nIDDlgItem) return child.get();
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) { return hWnd ? hWnd->id : 0; }

BOOL IsIconic(HWND hWnd) { return hWnd && hWnd->iconic; }

BOOL IsWindowEnabled(HWND hWnd) { return hWnd && hWnd->IsEnabled(); }

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  if (!hWnd) return FALSE;
  const BOOL wasDisabled = !hWnd->IsEnabled();
  if (bEnable) {
    hWnd->style &= ~WS_DISABLED;
  } else {
    hWnd->style |= WS_DISABLED;
    if (g_focus == hWnd) g_focus = nullptr;
  }
  Changed(hWnd, WindowChange::Enabled);
  return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!hWnd) return FALSE;
  const BOOL wasVisible = hWnd->IsVisible();
  switch (nCmdShow) {
    case SW_HIDE:
      hWnd->style &= ~WS_VISIBLE;
      break;
    case SW_MINIMIZE:
      hWnd->style |= WS_VISIBLE;
      hWnd->iconic = true;
      break;
    default:  // SW_SHOWNORMAL, SW_RESTORE
      hWnd->style |= WS_VISIBLE;
      hWnd->iconic = false;
      break;
  }
  Changed(hWnd, WindowChange::Shown);
  return wasVisible;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight) {
  if (!hWnd) return FALSE;
  hWnd->rect = {x, y, x + nWidth, y + nHeight};
  Changed(hWnd, WindowChange::Geometry);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  if (!hWnd || !lpRect) return FALSE;
  *lpRect = {0, 0, hWnd->rect.Width(), hWnd->rect.Height()};
  return TRUE;
}

HWND SetFocus(HWND hWnd) {
  const HWND previous = g_focus;
  if (hWnd && !hWnd->IsEnabled()) return previous;
  g_focus = hWnd;
  if (hWnd == previous) return previous;
  if (hWnd) Changed(hWnd, WindowChange::Focus);
  // A custom control draws its own focus; the system's controls are the host's.
  if (previous && previous->kind == WindowKind::Custom) SendMessage(previous, WM_KILLFOCUS);
  if (hWnd && hWnd->kind == WindowKind::Custom) SendMessage(hWnd, WM_SETFOCUS);
  return previous;
}

HWND GetFocus() { return g_focus; }

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!hDlg || hDlg->children.empty()) return nullptr;
  const auto& children = hDlg->children;
  const int n = static_cast<int>(children.size());
  int start = bPrevious ? n : -1;
  for (int i = 0; i < n; ++i) {
    if (children[i].get() == hCtl) start = i;
  }
  const int step = bPrevious ? -1 : 1;
  for (int k = 1; k <= n; ++k) {
    const int i = ((start + step * k) % n + n) % n;
    if (IsTabStop(*children[i])) return children[i].get();
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!hDlg || !hCtl || hCtl->parent != hDlg) return nullptr;
  const Children& children = hDlg->children;
  const std::size_t self = IndexOf(children, hCtl);
  const auto [first, last] = GroupOf(children, self);
  const std::size_t n = last - first;
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t offset = bPrevious ? n - k : k;
    const std::size_t i = first + (self - first + offset) % n;
    if (TakesFocus(*children[i])) return children[i].get();
  }
  return hCtl;
}

int GetSystemMetrics(int nIndex) { return g_host->GetSystemMetrics(nIndex); }

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
  if (!hDC || !hIcon) return FALSE;
  g_host->DrawIcon(hDC, x, y, hIcon);
  return TRUE;
}

RECT PlaceBeside(const RECT& owner, SIZE size, const RECT& workArea, int gap) {
  // Beside it on the right, then on the left, then below, then above; the
  // first place where the whole window fits on the work area.
  const int top =
      std::clamp(owner.top, workArea.top, std::max(workArea.top, workArea.bottom - size.cy));
  const int left =
      std::clamp(owner.left, workArea.left, std::max(workArea.left, workArea.right - size.cx));
  const POINT places[] = {{owner.right + gap, top},
                          {owner.left - gap - size.cx, top},
                          {left, owner.bottom + gap},
                          {left, owner.top - gap - size.cy}};
  for (const POINT p : places) {
    if (p.x >= workArea.left && p.y >= workArea.top && p.x + size.cx <= workArea.right &&
        p.y + size.cy <= workArea.bottom) {
      return {p.x, p.y, p.x + size.cx, p.y + size.cy};
    }
  }
  // Nowhere whole: the side with the most room, kept on the work area.
  const int right = workArea.right - owner.right;
  const int leftRoom = owner.left - workArea.left;
  const int x = right >= leftRoom ? std::min(owner.right + gap, workArea.right - size.cx)
                                  : std::max(owner.left - gap - size.cx, workArea.left);
  const int clampedX = std::max(workArea.left, x);
  return {clampedX, top, clampedX + size.cx, top + size.cy};
}

RECT PlaceBeside(const RECT& owner, const RECT& keepClear, SIZE size, SIZE minimum,
                 const RECT& workArea, int gap) {
  const auto overlap = [&](const RECT& r) {
    const long long w =
        std::max(0, std::min(r.right, keepClear.right) - std::max(r.left, keepClear.left));
    const long long h =
        std::max(0, std::min(r.bottom, keepClear.bottom) - std::max(r.top, keepClear.top));
    return w * h;
  };
  const RECT whole = PlaceBeside(owner, size, workArea, gap);
  const bool inside = whole.left >= workArea.left && whole.top >= workArea.top &&
                      whole.right <= workArea.right && whole.bottom <= workArea.bottom;
  if (inside && overlap(whole) == 0) return whole;
  const int top =
      std::clamp(owner.top, workArea.top, std::max(workArea.top, workArea.bottom - size.cy));
  const int left =
      std::clamp(owner.left, workArea.left, std::max(workArea.left, workArea.right - size.cx));
  // Over the rest of the owner (its chart): right of the part kept clear,
  // else below it, made smaller to fit the work area but no smaller than
  // minimum.
  const auto fitted = [&](int x, int y) -> std::optional<RECT> {
    const int width = std::min<int>(size.cx, workArea.right - x);
    const int height = std::min<int>(size.cy, workArea.bottom - y);
    if (width < minimum.cx || height < minimum.cy) return std::nullopt;
    return RECT{x, y, x + width, y + height};
  };
  if (const auto right = fitted(std::max(keepClear.right + gap, workArea.left), top)) return *right;
  if (const auto below = fitted(left, std::max(keepClear.bottom + gap, workArea.top)))
    return *below;
  // Nowhere clear of it: as large as the work area holds (down to minimum)
  // where it covers the least of that part, wholly on the work area; where
  // even minimum is larger, its top left corner on it.
  const int width = std::max<int>(std::min<int>(size.cx, workArea.Width()), minimum.cx);
  const int height = std::max<int>(std::min<int>(size.cy, workArea.Height()), minimum.cy);
  const auto onArea = [&](int x, int y) {
    x = std::clamp(x, workArea.left, std::max<int>(workArea.left, workArea.right - width));
    y = std::clamp(y, workArea.top, std::max<int>(workArea.top, workArea.bottom - height));
    return RECT{x, y, x + width, y + height};
  };
  const int xs[] = {keepClear.right + gap, workArea.right - width, keepClear.left - gap - width,
                    workArea.left};
  const int ys[] = {top, keepClear.bottom + gap, workArea.bottom - height,
                    keepClear.top - gap - height, workArea.top};
  RECT best = onArea(xs[0], ys[0]);
  for (const int y : ys) {
    for (const int x : xs) {
      const RECT r = onArea(x, y);
      if (overlap(r) < overlap(best)) best = r;
    }
  }
  return best;
}

RECT PlaceOnWorkArea(SIZE size, SIZE minimum, const RECT& workArea) {
  const int width = std::max<int>(std::min<int>(size.cx, workArea.Width()), minimum.cx);
  const int height = std::max<int>(std::min<int>(size.cy, workArea.Height()), minimum.cy);
  const int left = std::max<int>(workArea.left, workArea.left + (workArea.Width() - width) / 2);
  const int top = std::max<int>(workArea.top, workArea.top + (workArea.Height() - height) / 2);
  return {left, top, left + width, top + height};
}

BOOL SetDialogMinimumSize(HWND hDlg, SIZE size) {
  if (!hDlg || hDlg->kind != WindowKind::Dialog) return FALSE;
  hDlg->minimumSize = size;
  Changed(hDlg, WindowChange::Geometry);
  return TRUE;
}

RECT GetTemplateArea(HWND hDlg) {
  RECT area{0, 0, hDlg ? hDlg->rect.Width() : 0, hDlg ? hDlg->rect.Height() : 0};
  if (hDlg && hDlg->dialogTemplate) {
    area = {0, 0, hDlg->dialogTemplate->cx, hDlg->dialogTemplate->cy};
    MapDialogRect(GetDialogBaseUnits(hDlg), &area);
  }
  return area;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long divisor = nDenominator;
  const bool negative = (product < 0) != (divisor < 0);
  product = std::llabs(product);
  divisor = std::llabs(divisor);
  const long long quotient = (product + divisor / 2) / divisor;
  return static_cast<int>(negative ? -quotient : quotient);
}

SIZE GetDialogBaseUnits(HWND hDlg) {
  if (!hDlg || !hDlg->dialogTemplate) return {0, 0};
  const res::DialogFontTemplate& font = hDlg->dialogTemplate->font;
  return hDlg->dpi > 0 ? g_host->GetDialogBaseUnitsAt(font, hDlg->dpi)
                       : g_host->GetDialogBaseUnits(font);
}

RECT ScaleRect(const RECT& rect, SIZE from, SIZE to) {
  return {MulDiv(rect.left, to.cx, from.cx), MulDiv(rect.top, to.cy, from.cy),
          MulDiv(rect.right, to.cx, from.cx), MulDiv(rect.bottom, to.cy, from.cy)};
}

void MapDialogRect(SIZE baseUnits, RECT* lpRect) {
  lpRect->left = MulDiv(lpRect->left, baseUnits.cx, 4);
  lpRect->right = MulDiv(lpRect->right, baseUnits.cx, 4);
  lpRect->top = MulDiv(lpRect->top, baseUnits.cy, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, baseUnits.cy, 8);
}

HICON LoadIcon(int nIDResource) {
  for (const res::IconGroup& group : res::kIconGroups) {
    if (group.id == nIDResource) return &group;
  }
  return nullptr;
}

const res::DialogTemplate* FindDialogTemplate(int nIDTemplate) {
  for (const res::DialogTemplate& tmpl : res::kDialogTemplates) {
    if (tmpl.id == nIDTemplate) return &tmpl;
  }
  return nullptr;
}

HWND CreateDialogWindow(const res::DialogTemplate& tmpl, HWND hParent, bool modal) {
  auto dialog = std::make_unique<Window>();
  dialog->kind = WindowKind::Dialog;
  dialog->modal = modal;
  // Created hidden; DoModal shows it once OnInitDialog has run.
  dialog->style = tmpl.style & ~WS_VISIBLE;
  dialog->exStyle = tmpl.exStyle;
  dialog->id = tmpl.id;
  dialog->text = tmpl.caption;
  dialog->dialogTemplate = &tmpl;
  dialog->parent = hParent;
  dialog->dialogUnits = {tmpl.x, tmpl.y, tmpl.x + tmpl.cx, tmpl.y + tmpl.cy};
  const SIZE baseUnits = g_host->GetDialogBaseUnits(tmpl.font);
  dialog->rect = dialog->dialogUnits;
  MapDialogRect(baseUnits, &dialog->rect);
  dialog->children.reserve(tmpl.items.size());
  for (const res::DialogItemTemplate& item : tmpl.items) {
    dialog->children.push_back(MakeControl(item, dialog.get(), baseUnits));
  }
  HWND hDlg = dialog.get();
  g_dialogs.push_back(std::move(dialog));
  g_host->OnDialogCreated(hDlg);
  return hDlg;
}

void DestroyDialog(HWND hDlg) {
  // The dialogs it owns go first, as owned windows go with their owner.
  for (bool found = true; found;) {
    found = false;
    for (const auto& owned : g_dialogs) {
      if (owned->parent != hDlg) continue;
      DestroyDialog(owned.get());
      found = true;
      break;
    }
  }
  const auto it = std::find_if(g_dialogs.begin(), g_dialogs.end(),
                               [&](const auto& w) { return w.get() == hDlg; });
  if (it == g_dialogs.end()) return;
  g_host->OnDialogDestroyed(hDlg);
  if (g_focus && Contains(*hDlg, g_focus)) g_focus = nullptr;
  DetachAll(*hDlg);
  g_dialogs.erase(it);
}

namespace user {

void EditText(HWND hEdit, std::string_view text) {
  if (!hEdit || hEdit->kind != WindowKind::Edit || !hEdit->IsEnabled()) return;
  hEdit->text = std::string(text);
  ClampSelection(hEdit);
  Changed(hEdit, WindowChange::Text);
  if (hEdit->parent) NotifyParent(hEdit, EN_CHANGE);
}

void SelectRow(HWND hList, int row) {
  if (!hList || hList->kind != WindowKind::ListView || !hList->IsEnabled()) return;
  ListViewData& list = *hList->list;
  if (row < 0 || row >= static_cast<int>(list.rows.size())) return;
  SetFocus(hList);
  if (list.selected == row) return;
  list.selected = row;
  Changed(hList, WindowChange::Selection);
  if (hList->parent) NotifyParent(hList, LVN_ITEMCHANGED);
}

void Click(HWND hWnd) {
  const HWND hButton = hWnd && hWnd->kind == WindowKind::Static ? GetLabelledButton(hWnd) : hWnd;
  if (!hButton || hButton->kind != WindowKind::Button || !hButton->IsEnabled()) return;
  SetFocus(hButton);
  SendMessage(hButton, BM_CLICK);
}

void Focus(HWND hWnd) {
  if (hWnd && TakesFocus(*hWnd)) SetFocus(hWnd);
}

bool PressKey(HWND hDlg, UINT vk, bool shift, bool ctrl) {
  if (!hDlg) return false;
  if (ctrl) {
    // Ctrl+C in a list copies it; in an edit it is the edit's own.
    const HWND focus = FocusIn(hDlg);
    if (vk != 'C' || shift || !focus || focus->kind != WindowKind::ListView) return false;
    SendMessage(focus, WM_COPY);
    return true;
  }
  // Tab, help and the menus stay the dialog manager's in every control.
  if (vk != VK_TAB && vk != VK_F1 && vk != VK_APPS && vk != VK_F10) {
    if (const HWND focus = FocusIn(hDlg); ControlKeepsKey(focus, vk)) {
      ShowFocusCue(hDlg);
      SendMessage(focus, WM_KEYDOWN, vk);
      return true;
    }
  }
  switch (vk) {
    case VK_TAB:
      ShowFocusCue(hDlg);
      SendMessage(hDlg, WM_NEXTDLGCTL, shift ? 1 : 0, FALSE);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const HWND focus = FocusIn(hDlg);
      // An edit keeps the arrows for its caret.
      if (!focus || focus->kind != WindowKind::Button) return false;
      ShowFocusCue(hDlg);
      const HWND next = GetNextDlgGroupItem(hDlg, focus, vk == VK_LEFT || vk == VK_UP);
      if (!next || next == focus) return true;
      if (IsRadio(*next)) {
        SetFocus(next);
        if (next->ButtonType() == BS_AUTORADIOBUTTON && next->checkState != BST_CHECKED) {
          SendMessage(next, BM_CLICK);
        }
      } else {
        SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      }
      return true;
    }
    case VK_RETURN: {
      // Enter presses the push button with the focus. Elsewhere it would
      // end the dialog with IDOK; a person presses it after typing a
      // number, so the program's main window, whose end ends the program
      // and loses the plan, takes it as nothing.
      const HWND focus = FocusIn(hDlg);
      if (focus && IsPushButton(*focus)) {
        SendMessage(focus, BM_CLICK);
      } else if (!IsMainWindow(hDlg)) {
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return true;
    }
    case VK_ESCAPE:
      // Esc closes a dialog such as the help window, never the main
      // window: the close box, Alt+F4 or the quit key do that.
      if (!IsMainWindow(hDlg)) SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    case VK_F1:
      // Help: the command goes to the dialog, which passes it on to the
      // application when it has no handler of its own.
      SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
      return true;
    case VK_APPS:
    case VK_F10: {
      // The menu key, or Shift+F10: the context menu of the control with
      // the focus, from the keyboard (the point -1, -1). An edit's own
      // editing menu is its host's.
      if (vk == VK_F10 && !shift) return false;
      const HWND focus = FocusIn(hDlg);
      if (focus && focus->kind == WindowKind::Edit) return false;
      const HWND target = focus ? focus : hDlg;
      SendMessage(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(-1, -1));
      return true;
    }
    default:
      return false;
  }
}

void Close(HWND hDlg) { SendMessage(hDlg, WM_CLOSE); }

void Resize(HWND hDlg, int width, int height) {
  if (!hDlg || hDlg->kind != WindowKind::Dialog || (hDlg->style & WS_THICKFRAME) == 0) return;
  if (width == hDlg->rect.Width() && height == hDlg->rect.Height()) return;
  hDlg->rect.right = hDlg->rect.left + width;
  hDlg->rect.bottom = hDlg->rect.top + height;
  SendMessage(hDlg, WM_SIZE, 0, MAKELPARAM(width, height));
}

void ChangeDpi(HWND hDlg, int dpi) {
  if (!hDlg || hDlg->kind != WindowKind::Dialog || !hDlg->dialogTemplate || dpi <= 0) return;
  const SIZE before = GetDialogBaseUnits(hDlg);
  const std::size_t made = hDlg->dialogTemplate->items.size();
  for (std::size_t i = made; i < hDlg->children.size(); ++i) {
    Window& control = *hDlg->children[i];
    if (control.madeBaseUnits.cx > 0) continue;
    control.madeRect = control.rect;
    control.madeBaseUnits = before;
  }
  hDlg->dpi = dpi;
  const SIZE baseUnits = GetDialogBaseUnits(hDlg);
  for (std::size_t i = 0; i < made && i < hDlg->children.size(); ++i) {
    Window& control = *hDlg->children[i];
    RECT rect = control.dialogUnits;
    MapDialogRect(baseUnits, &rect);
    if (rect != control.rect) {
      control.rect = rect;
      Changed(&control, WindowChange::Geometry);
    }
  }
  // The controls made at run time as much larger as the font; the dialog
  // then places any of its own more exactly.
  for (std::size_t i = made; i < hDlg->children.size(); ++i) {
    Window& control = *hDlg->children[i];
    const RECT rect = ScaleRect(control.madeRect, control.madeBaseUnits, baseUnits);
    if (rect != control.rect) {
      control.rect = rect;
      Changed(&control, WindowChange::Geometry);
    }
  }
  SendMessage(hDlg, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
  SendMessage(hDlg, WM_SIZE, 0, MAKELPARAM(hDlg->rect.Width(), hDlg->rect.Height()));
}

bool Quit() {
  const CWinApp* app = AfxGetApp();
  const HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
  if (!main) return false;
  SendMessage(main, WM_CLOSE);
  return true;
}

}  // namespace user

}  // namespace kestrum::wnd
