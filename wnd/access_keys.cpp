#include "wnd/access_keys.h"

#include <algorithm>
#include <cctype>

#include "wnd/accessibility.h"
#include "wnd/window.h"

namespace kestrum::wnd {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsRadio(const Window& w) {
  return w.kind == WindowKind::Button &&
         (w.ButtonType() == BS_AUTORADIOBUTTON || w.ButtonType() == BS_RADIOBUTTON);
}

// The label just before a radio group names the group: its key reaches the
// checked radio, the one Tab stops at.
HWND GroupAfter(HWND hLabel) {
  const auto& siblings = hLabel->parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& sibling) { return sibling.get() == hLabel; });
  if (it == siblings.end() || ++it == siblings.end() || !IsRadio(**it)) return nullptr;
  for (auto radio = it; radio != siblings.end() && IsRadio(**radio); ++radio) {
    if (radio != it && ((*radio)->style & WS_GROUP)) break;
    if ((*radio)->checkState == BST_CHECKED) return radio->get();
  }
  return it->get();
}

// A keyed label that names no control (a row's heading) stands for its row:
// its key reaches the first control after it, past the row's readouts,
// when that control takes the focus.
HWND RowAfter(HWND hLabel) {
  if (AccessKeyOf(hLabel->text) == 0) return nullptr;
  const auto& siblings = hLabel->parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& sibling) { return sibling.get() == hLabel; });
  if (it == siblings.end()) return nullptr;
  while (++it != siblings.end() && (*it)->kind == WindowKind::Static) {
  }
  if (it == siblings.end()) return nullptr;
  const Window& next = **it;
  return next.kind == WindowKind::Button || next.kind == WindowKind::Edit ||
                 next.kind == WindowKind::ListView
             ? it->get()
             : nullptr;
}

struct Reached {
  HWND target = nullptr;
  bool byRow = false;  // a row's heading: the focus goes there, no press
};

Reached Reach(HWND hWnd) {
  if (!hWnd) return {};
  if (hWnd->kind == WindowKind::Button) return {hWnd};
  if (hWnd->kind != WindowKind::Static || !hWnd->parent) return {};
  if (const HWND button = GetLabelledButton(hWnd)) return {button};
  if (const HWND radio = GroupAfter(hWnd)) return {radio};
  for (const auto& sibling : hWnd->parent->children) {
    if (sibling->kind != WindowKind::Static && GetNamingLabel(sibling.get()) == hWnd) {
      return {sibling.get()};
    }
  }
  return {RowAfter(hWnd), true};
}

// What the text with the key reaches, the text visible, the control
// visible and enabled.
Reached FindKeyed(HWND hDlg, char key) {
  if (!hDlg || key == 0) return {};
  key = Lower(key);
  for (const auto& child : hDlg->children) {
    if (!child->IsVisible() || AccessKeyOf(child->text) != key) continue;
    const Reached reached = Reach(child.get());
    if (reached.target && reached.target->IsVisible() && reached.target->IsEnabled()) {
      return reached;
    }
  }
  return {};
}

}  // namespace

char AccessKeyOf(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return Lower(text[i + 1]);
    ++i;  // "&&"
  }
  return 0;
}

HWND GetAccessKeyTarget(HWND hWnd) { return Reach(hWnd).target; }

HWND FindAccessKeyTarget(HWND hDlg, char key) { return FindKeyed(hDlg, key).target; }

namespace user {

bool PressAccessKey(HWND hDlg, char key) {
  const Reached reached = FindKeyed(hDlg, key);
  const HWND target = reached.target;
  if (!target) return false;
  // A key pressed: the focus cue shows from here on, as after Tab.
  SendMessage(hDlg, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS));
  // A button is pressed by its own key or its text's; a row's key only
  // takes the focus to the row's first button, where Space or Enter
  // presses it.
  if (target->kind == WindowKind::Button && !reached.byRow) {
    SetFocus(target);
    SendMessage(target, BM_CLICK);
  } else {
    SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
  return true;
}

}  // namespace user
}  // namespace kestrum::wnd
