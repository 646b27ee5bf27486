#include "wnd/access_keys.h"

#include <cctype>

#include "wnd/accessibility.h"
#include "wnd/window.h"

namespace kestrum::wnd {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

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
