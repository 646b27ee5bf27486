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

}  // namespace

char AccessKeyOf(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return Lower(text[i + 1]);
    ++i;  // "&&"
  }
  return 0;
}

HWND GetAccessKeyTarget(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (hWnd->kind == WindowKind::Button) return hWnd;
  if (hWnd->kind != WindowKind::Static || !hWnd->parent) return nullptr;
  if (const HWND button = GetLabelledButton(hWnd)) return button;
  if (const HWND radio = GroupAfter(hWnd)) return radio;
  for (const auto& sibling : hWnd->parent->children) {
    if (sibling->kind != WindowKind::Static && GetNamingLabel(sibling.get()) == hWnd) {
      return sibling.get();
    }
  }
  return nullptr;
}

HWND FindAccessKeyTarget(HWND hDlg, char key) {
  if (!hDlg || key == 0) return nullptr;
  key = Lower(key);
  for (const auto& child : hDlg->children) {
    if (!child->IsVisible() || AccessKeyOf(child->text) != key) continue;
    const HWND target = GetAccessKeyTarget(child.get());
    if (target && target->IsVisible() && target->IsEnabled()) return target;
  }
  return nullptr;
}

namespace user {

bool PressAccessKey(HWND hDlg, char key) {
  const HWND target = FindAccessKeyTarget(hDlg, key);
  if (!target) return false;
  // A key pressed: the focus cue shows from here on, as after Tab.
  SendMessage(hDlg, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS));
  if (target->kind == WindowKind::Button) {
    SetFocus(target);
    SendMessage(target, BM_CLICK);
  } else {
    SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
  return true;
}

}  // namespace user
}  // namespace kestrum::wnd
